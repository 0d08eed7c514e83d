#include "game/combat/animator_event_stub.h"

#include "engine/anim/animator.h"
#include "engine/scene/object.h"

namespace inkway {

INK_REGISTER(AnimatorEventStub)

void AnimatorEventStub::Awake() {
    animator = GetComponent<ink::Animator>();
}

void AnimatorEventStub::OnGetDamage(int n) {
    Relay("GetDamageEvent", n);
}

void AnimatorEventStub::OnDeath() {
    Relay("OnDeathEvent");
}

void AnimatorEventStub::OnRangeAttack() {
    Relay("OnRangeAttackEvent");
}

void AnimatorEventStub::Relay(const std::string& method, int arg) {
    for (ink::Transform* t = &transform(); t; t = t->parent())
        if (t->object().SendMessage(method, arg)) return;
}

void AnimatorEventStub::ChangeToPoopIdle() {
    if (ink::Animator* a = animator.get()) a->SetFloat("Dance", 1);
}

}  // namespace inkway
