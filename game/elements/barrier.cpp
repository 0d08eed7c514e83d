/*
 * Runs the hammer door and the barrier. While their collider is a trigger, a player who enters
 * without the hammer loses. The HoldHammer event, heard only while the component is enabled, makes
 * the collider solid, so the next touch arrives as a collision: the door is pushed, the barrier is
 * swapped for its broken form.
 */
#include "game/elements/barrier.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(ClosedDoorTrigger)
INKWAY_ROLE(ClosedDoorTrigger, self) { return {Hazard("door").OffBy("hammer")}; }
INK_REGISTER(Barrier)
INKWAY_ROLE(Barrier, self) { return {Hazard("barrier").OffBy("hammer")}; }

namespace {

// Walking into it without the hammer ends the walk there. The map's flag also
// covers a gate that missed the hammer's event (enabled after it was taken).
void LoseWithoutHammer(ink::Engine& e, ink::Collider& other) {
    Character* c = PlayerOf(other);
    MapElement* map = RunningMap(e);
    // With no running map there is no flag to consult, so the player counts as having no hammer
    // and loses.
    if (!c || (map && map->isHoldHammer)) return;
    ClearDrawnPath(e);
    PutInState(*c, PlayerState::Lose);
}

bool IsPlayer(const ink::Collision& c) { return c.object && c.object->CompareTag("Player"); }

}  // namespace

void ClosedDoorTrigger::Awake() {
    collider = GetComponent<ink::Collider>();
    rigidbody = GetComponent<ink::Rigidbody>();
}

void ClosedDoorTrigger::OnEnable() { EventManager::HoldHammer.Subscribe(this, &ClosedDoorTrigger::disableTrigger); }
void ClosedDoorTrigger::OnDisable() { EventManager::HoldHammer.Unsubscribe(this, &ClosedDoorTrigger::disableTrigger); }

void ClosedDoorTrigger::OnTriggerEnter(ink::Collider& other) { LoseWithoutHammer(engine(), other); }

void ClosedDoorTrigger::disableTrigger() {
    if (auto* c = collider.get()) c->SetTrigger(false);
    // A kinematic body ignores forces, so without this the push in OnCollisionEnter would not move
    // the door.
    if (auto* b = rigidbody.get()) b->SetKinematic(false);
}

void ClosedDoorTrigger::OnCollisionEnter(const ink::Collision& c) {
    if (!IsPlayer(c)) return;
    // The direction is fixed in world space, whichever side the player touches the door from.
    if (auto* b = rigidbody.get()) b->AddForce(ink::Vec3{0, 0, 1} * kPush, ink::ForceMode::Force);
}

void Barrier::Awake() {
    collider = GetComponent<ink::Collider>();
    rigidbody = GetComponent<ink::Rigidbody>();
    if (auto* s = shatter_cut.get()) s->SetActive(false);
}

void Barrier::OnEnable() { EventManager::HoldHammer.Subscribe(this, &Barrier::disableTrigger); }
void Barrier::OnDisable() { EventManager::HoldHammer.Unsubscribe(this, &Barrier::disableTrigger); }

void Barrier::OnTriggerEnter(ink::Collider& other) { LoseWithoutHammer(engine(), other); }

void Barrier::disableTrigger() {
    // Unlike the door, the barrier is never pushed, so its rigidbody is left as it was.
    if (auto* c = collider.get()) c->SetTrigger(false);
}

void Barrier::OnCollisionEnter(const ink::Collision& c) {
    if (!IsPlayer(c)) return;
    // The broken form is optional: without it the barrier still disappears on the player's touch.
    if (auto* s = shatter_cut.get()) s->SetActive(true);
    object().SetActive(false);
    if (auto* fx = EffectManager::Instance()) fx->PlayBarrierBrokeSound();
}

}  // namespace inkway
