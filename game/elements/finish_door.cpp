/*
 * Waits for the OpenFinalDoor event, then sets the IsOpenDoor flag on the animator cached in
 * Awake. The subscription is made in Start and dropped in OnDisable, so enabling the door again
 * does not renew it.
 */
#include "game/elements/finish_door.h"

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(FinishDoor)
INKWAY_NO_ROLE(FinishDoor, "the toilet's door opening")

void FinishDoor::Awake() { animator_ = GetComponent<ink::Animator>(); }
void FinishDoor::Start() { EventManager::OpenFinalDoor.Subscribe(this, &FinishDoor::OpenFinalDoor); }
void FinishDoor::OnDisable() { EventManager::OpenFinalDoor.Unsubscribe(this, &FinishDoor::OpenFinalDoor); }

void FinishDoor::OpenFinalDoor() {
    if (auto* a = animator_.get()) a->SetBool("IsOpenDoor", true);
}

}  // namespace inkway
