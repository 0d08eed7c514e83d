/*
 * Looks up its targets once in Awake; each event handler then goes through a weak pointer, so an
 * event that finds its target absent or already destroyed does nothing.
 */
#include "game/combat/animator_event_stub.h"

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(AnimatorEventStub)
INKWAY_NO_ROLE(AnimatorEventStub, "animation events")

void AnimatorEventStub::Awake() {
    if (!field) field = object().GetComponentInParent<FieldOfViewPlayer>();
    animator = GetComponent<ink::Animator>();
}

void AnimatorEventStub::OnGetDamage(int n) {
    if (FieldOfViewPlayer* f = field.get()) f->GetDamageEvent(n);
}

void AnimatorEventStub::OnDeath() {
    if (FieldOfViewPlayer* f = field.get()) f->OnDeathEvent();
}

void AnimatorEventStub::OnRangeAttack() {
    if (FieldOfViewPlayer* f = field.get()) f->OnRangeAttackEvent();
}

void AnimatorEventStub::ChangeToPoopIdle() {
    // The parameter is left at 1; no handler here sets it back.
    if (ink::Animator* a = animator.get()) a->SetFloat("Dance", 1);
}

}  // namespace inkway
