#include "game/combat/animator_event_stub.h"

#include "engine/anim/animator.h"
#if __has_include("game/vision/field_of_view_player.h")
#include "game/vision/field_of_view_player.h"
#define INKWAY_HAS_FOV_PLAYER 1
#endif

namespace inkway {

INK_REGISTER(AnimatorEventStub)

void AnimatorEventStub::Awake() {
#ifdef INKWAY_HAS_FOV_PLAYER
    if (!field) field = object().GetComponentInParent<FieldOfViewPlayer>();
#endif
    animator = GetComponent<ink::Animator>();
}

void AnimatorEventStub::OnGetDamage(int n) {
#ifdef INKWAY_HAS_FOV_PLAYER
    if (FieldOfViewPlayer* f = field.get()) f->GetDamageEvent(n);
#else
    (void)n;
#endif
}

void AnimatorEventStub::OnDeath() {
#ifdef INKWAY_HAS_FOV_PLAYER
    if (FieldOfViewPlayer* f = field.get()) f->OnDeathEvent();
#endif
}

void AnimatorEventStub::OnRangeAttack() {
#ifdef INKWAY_HAS_FOV_PLAYER
    if (FieldOfViewPlayer* f = field.get()) f->OnRangeAttackEvent();
#endif
}

void AnimatorEventStub::ChangeToPoopIdle() {
    if (ink::Animator* a = animator.get()) a->SetFloat("Dance", 1);
}

}  // namespace inkway
