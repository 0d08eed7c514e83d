// What the map's switches, gates and hazards share: telling the character's collider
// from any other, clearing the drawn path and deciding the character's fate.
#pragma once
#include "game/combat/character_states.h"

namespace ink {
class Collider;
class Component;
class Engine;
class Object;
}  // namespace ink

namespace inkway {

class Character;

// The character behind a collider tagged "Player"; null for every other collider.
Character* PlayerOf(ink::Collider& other);
Character* PlayerOf(ink::Object* other);
// Empties the point list of the running map's path creator (the drawn line's points;
// the walk itself follows its own copy).
void ClearDrawnPath(ink::Engine& e);
// A one-shot floor switch goes down: its capsule trigger switches off, the first
// animation on its object or a child plays, and the stomp effect shows at it.
void PressSwitch(ink::Component& self);
// Sets the character's state and applies it.
void PutInState(Character& c, PlayerState s);

}  // namespace inkway
