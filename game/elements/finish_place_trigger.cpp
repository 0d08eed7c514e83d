/*
 * Turns each entry of a collider tagged Player into a call of OpenFinalDoorEvent; no state is
 * kept, so a second arrival announces again.
 */
#include "game/elements/finish_place_trigger.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(FinishPlaceTrigger)
INKWAY_NO_ROLE(FinishPlaceTrigger, "the finish place, found by its tag")

void FinishPlaceTrigger::OnTriggerEnter(ink::Collider& other) {
    if (other.object().CompareTag("Player")) EventManager::OpenFinalDoorEvent();
}

}  // namespace inkway
