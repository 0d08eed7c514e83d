/*
 * Opens dumbbell doors by id. When the player steps on a pad while the running map says a dumbbell
 * is held, the pad raises OpenDoor with its triggerID. ClosedDoor answers by switching off its
 * door's collider, and OpenBarrierAnim by enabling the animation below it.
 */
#include "game/elements/barrier_wall.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"

namespace inkway {

INK_REGISTER(OpenBarrierWall)
INKWAY_ROLE(OpenBarrierWall, self) {
    return {Switch("dumbbell pad", "dumbbell pad " + Id(self.triggerID)).Field("OpenBarrierWall.triggerID", self.triggerID).Needs("dumbbell")};
}
INK_REGISTER(ClosedDoor)
INKWAY_ROLE(ClosedDoor, self) {
    // Builds the same name as the pad's role above, so a pad and a door with equal ids are paired.
    return {Gate("dumbbell door").Field("ClosedDoor.closedDoorID", self.closedDoorID).OffBy("dumbbell pad " + Id(self.closedDoorID))};
}
INK_REGISTER(OpenBarrierAnim)
INKWAY_NO_ROLE(OpenBarrierAnim, "the bars lifting: its door is the gate")

void OpenBarrierWall::Start() {
    if (auto* d = dumbbell.get()) d->SetActive(false);
}

void OpenBarrierWall::OnTriggerEnter(ink::Collider& other) {
    if (!PlayerOf(other)) return;
    MapElement* map = RunningMap(engine());
    if (!map || !map->isHoldDumbbell) return;
    EventManager::OpenDoorEvent(triggerID);
    PressSwitch(*this);
    if (auto* d = dumbbell.get()) d->SetActive(true);
    // The pad uses up the dumbbell: stepping on it again does nothing until the flag is set once
    // more.
    map->isHoldDumbbell = false;
}

void ClosedDoor::Start() { EventManager::OpenDoor.Subscribe(this, &ClosedDoor::OpenDoor); }
void ClosedDoor::OnDisable() { EventManager::OpenDoor.Unsubscribe(this, &ClosedDoor::OpenDoor); }

void ClosedDoor::OpenDoor(int triggerID) {
    // The event reaches every subscribed door, so a door with id 2 ignores a pad with id 1.
    if (triggerID != closedDoorID) return;
    if (ink::Object* door = closedDoor.get())
        if (auto* c = door->GetComponent<ink::Collider>()) c->SetEnabled(false);
}

void OpenBarrierAnim::OnEnable() { EventManager::OpenDoor.Subscribe(this, &OpenBarrierAnim::OpenBarrier); }
void OpenBarrierAnim::OnDisable() { EventManager::OpenDoor.Unsubscribe(this, &OpenBarrierAnim::OpenBarrier); }

void OpenBarrierAnim::OpenBarrier(int triggerID) {
    // The id is compared only when a ClosedDoor is found; bars without one lift for any id.
    if (const ClosedDoor* door = object().GetComponentInParent<ClosedDoor>(); door && door->closedDoorID != triggerID) return;
    if (auto* anim = object().GetComponentInChildren<ink::Animation>(true)) anim->SetEnabled(true);
}

}  // namespace inkway
