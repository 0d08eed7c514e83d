// What the hammer breaks: a hammer door, pushed aside once the character carries the
// hammer, and a barrier, smashed on contact. Without the hammer both end the walk.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class Collider;
class Rigidbody;
}  // namespace ink

namespace inkway {

class ClosedDoorTrigger : public ink::Component {
    INK_COMPONENT(ClosedDoorTrigger, ink::Component)
public:
    ink::Weak<ink::Collider> collider;    // its own, taken when created
    ink::Weak<ink::Rigidbody> rigidbody;  // its own, may be absent
    static constexpr float kPush = 10;    // along world forward, for one physics step

    static void Describe(auto& t) { t.method("disableTrigger", &ClosedDoorTrigger::disableTrigger); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(ink::Collider& other) override;
    void OnCollisionEnter(const ink::Collision& c) override;
    // The hammer is in hand: the door turns into a solid body that can be pushed.
    void disableTrigger();
};

class Barrier : public ink::Component {
    INK_COMPONENT(Barrier, ink::Component)
public:
    ink::Weak<ink::Collider> collider;    // its own, taken when created
    ink::Weak<ink::Rigidbody> rigidbody;  // its own, may be absent
    ink::Weak<ink::Object> shatter_cut;   // the broken barrier, hidden until it breaks

    static void Describe(auto& t) {
        t.field("shatter_cut", &Barrier::shatter_cut);
        t.method("disableTrigger", &Barrier::disableTrigger);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(ink::Collider& other) override;
    void OnCollisionEnter(const ink::Collision& c) override;
    // The hammer is in hand: the barrier turns solid and breaks when touched.
    void disableTrigger();
};

}  // namespace inkway
