// What every pickup on a map shares: the slow endless turn that makes it read as
// something to take, and the test that only the character takes it.
#pragma once

namespace ink {
class Collider;
class Component;
}  // namespace ink

namespace inkway {

// One turn about the vertical axis every 5 s, for ever, relative to the pickup's
// own rotation; the tween dies with the pickup's object.
void StartPickupSpin(ink::Component& pickup);

// The collider belongs to the player character (tagged "Player").
bool IsPlayer(const ink::Collider& other);

}  // namespace inkway
