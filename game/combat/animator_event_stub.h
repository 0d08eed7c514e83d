// Receives the events authored in the model's clips (by method name) and forwards them
// to the watcher's vision cone, which lands the blow or the death. The cone is `field`
// when the designer sets it, else the first FieldOfViewPlayer on this object or the
// nearest ancestor that has one.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "game/vision/field_of_view_player.h"

namespace ink {
class Animator;
}

namespace inkway {

class AnimatorEventStub : public ink::Component {
    INK_COMPONENT(AnimatorEventStub, ink::Component)
private:
    ink::Weak<ink::Animator> animator;

public:
    ink::Weak<FieldOfViewPlayer> field;

    static void Describe(auto& t) {
        t.field("field", &AnimatorEventStub::field);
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
};

}  // namespace inkway
