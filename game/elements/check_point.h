// Checkpoints: a trigger on the floor that announces its id every time the character
// passes, and the object that shows up once the checkpoint with that id is passed.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class CheckPointTrigger : public ink::Component {
    INK_COMPONENT(CheckPointTrigger, ink::Component)
public:
    int triggerID = 0;
    static void Describe(auto& t) { t.field("triggerID", &CheckPointTrigger::triggerID); }
    // Stays armed: every entry announces again.
    void OnTriggerEnter(ink::Collider& other) override;
};

class CheckPoint : public ink::Component {
    INK_COMPONENT(CheckPoint, ink::Component)
public:
    ink::Weak<ink::Object> anotherChkPoint;  // inactive until its checkpoint is passed
    int chkPointID = 0;
    static void Describe(auto& t) {
        t.field("anotherChkPoint", &CheckPoint::anotherChkPoint);
        t.field("chkPointID", &CheckPoint::chkPointID);
        t.method("activeChkPoint", &CheckPoint::activeChkPoint);
    }
    // Listens from its first frame; once disabled it stops listening for good.
    void Start() override;
    void OnDisable() override;
    void activeChkPoint(int triggerID);
};

}  // namespace inkway
