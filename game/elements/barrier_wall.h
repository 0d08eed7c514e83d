// The dumbbell gate: a barrier wall that the character, carrying the dumbbell, breaks
// open (leaving the dumbbell there), the doors with the same id, which open with it,
// and the doors' opening animations.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class OpenBarrierWall : public ink::Component {
    INK_COMPONENT(OpenBarrierWall, ink::Component)
public:
    int triggerID = 0;
    ink::Weak<ink::Object> dumbbell;  // the dumbbell left at the wall; hidden until then
    static void Describe(auto& t) {
        t.field("triggerID", &OpenBarrierWall::triggerID);
        t.field("dumbbell", &OpenBarrierWall::dumbbell);
    }
    void Start() override;
    // Without the dumbbell nothing happens and the wall stays armed; with it, it
    // fires once.
    void OnTriggerEnter(ink::Collider& other) override;
};

class ClosedDoor : public ink::Component {
    INK_COMPONENT(ClosedDoor, ink::Component)
public:
    ink::Weak<ink::Object> closedDoor;  // carries the door's collider
    int closedDoorID = 0;
    static void Describe(auto& t) {
        t.field("closedDoor", &ClosedDoor::closedDoor);
        t.field("closedDoorID", &ClosedDoor::closedDoorID);
        t.method("OpenDoor", &ClosedDoor::OpenDoor);
    }
    // Listens from its first frame; once disabled it stops listening for good.
    void Start() override;
    void OnDisable() override;
    void OpenDoor(int triggerID);
};

class OpenBarrierAnim : public ink::Component {
    INK_COMPONENT(OpenBarrierAnim, ink::Component)
public:
    static void Describe(auto& t) { t.method("OpenBarrier", &OpenBarrierAnim::OpenBarrier); }
    void OnEnable() override;
    void OnDisable() override;
    // Plays when its own door opens: the id of the ClosedDoor on its object or an
    // ancestor. Matching any id would lift the bars of every gate on the map while
    // only one door lets the character through. Without a door of its own it plays on
    // any opening.
    void OpenBarrier(int triggerID);
};

}  // namespace inkway
