// Receives the events authored in the model's clips (by method name) and forwards them
// to the watcher's vision cone, which lands the blow or the death: the nearest object
// up the hierarchy whose components declare GetDamageEvent / OnDeathEvent /
// OnRangeAttackEvent.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class Animator;
}

namespace inkway {

class AnimatorEventStub : public ink::Component {
    INK_COMPONENT(AnimatorEventStub, ink::Component)
private:
    ink::Weak<ink::Animator> animator;

public:
    static void Describe(auto& t) {
        t.method("OnGetDamage", &AnimatorEventStub::OnGetDamage);
        t.method("OnDeath", &AnimatorEventStub::OnDeath);
        t.method("OnRangeAttack", &AnimatorEventStub::OnRangeAttack);
        t.method("ChangeToPoopIdle", &AnimatorEventStub::ChangeToPoopIdle);
    }

    void Awake() override;
    // `n` is the clip event's integer.
    void OnGetDamage(int n);
    void OnDeath();
    void OnRangeAttack();
    void ChangeToPoopIdle();

private:
    void Relay(const std::string& method, int arg = 0);
};

}  // namespace inkway
