/*
 * Links floor triggers to waiting objects by a number sent over the event bus. A CheckPointTrigger
 * sends its triggerID when the player enters, and a subscribed CheckPoint whose chkPointID equals
 * it activates its anotherChkPoint object. CheckPoints that share an id all react to it.
 */
#include "game/elements/check_point.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"

namespace inkway {

INK_REGISTER(CheckPointTrigger)
INKWAY_ROLE(CheckPointTrigger, self) {
    return {Switch("checkpoint trigger", "checkpoint " + Id(self.triggerID)).Field("CheckPointTrigger.triggerID", self.triggerID)};
}
INK_REGISTER(CheckPoint)
INKWAY_ROLE(CheckPoint, self) {
    // The flag text must match the trigger's role: triggerID 2 raises "checkpoint 2", which opens
    // the gate whose chkPointID is 2.
    return {Gate("checkpoint").Field("CheckPoint.chkPointID", self.chkPointID).OffBy("checkpoint " + Id(self.chkPointID))};
}

void CheckPointTrigger::OnTriggerEnter(ink::Collider& other) {
    if (PlayerOf(other)) EventManager::StartCheckPointEvent(triggerID);
}

void CheckPoint::Start() { EventManager::SetActiveCheckPoint.Subscribe(this, &CheckPoint::activeChkPoint); }
void CheckPoint::OnDisable() { EventManager::SetActiveCheckPoint.Unsubscribe(this, &CheckPoint::activeChkPoint); }

void CheckPoint::activeChkPoint(int triggerID) {
    if (triggerID != chkPointID) return;
    ink::Object* next = anotherChkPoint.get();
    if (!next) return;
    next->SetActive(true);
    engine().log.Info(next->path());
}

}  // namespace inkway
