/*
 * Passes game events on to the animator as parameters, triggers and cross-fades, and switches the
 * carried props and the ragdoll. Awake gathers the animator and the body parts the other methods
 * work on; Update only refreshes the movement flag. Without an animator the animation calls do
 * nothing, while props, sound and ragdoll still respond.
 */
#include "game/combat/animator_controller.h"

#include "engine/core/engine.h"
#include "game/combat/body_path.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(AnimatorController)
INKWAY_NO_ROLE(AnimatorController, "animation")

namespace {
constexpr float kSpeedDamping = 0.02f;
constexpr float kCrossFade = 0.1f;
constexpr float kHammerSpeed = 2;
constexpr float kDumbbellSpeed = 3;
}  // namespace

void AnimatorController::Awake() {
    ended_ = false;
    // An animator that is already assigned is kept; the search only fills an empty reference.
    if (!animator) animator = object().GetComponentInChildren<ink::Animator>(true);
    bodyPaths.clear();
    for (auto* b : object().GetComponentsInChildren<BodyPath>(true)) bodyPaths.emplace_back(b);
    // Makes InMovementState valid before the first Update.
    Refresh();
}

void AnimatorController::Update() { Refresh(); }

void AnimatorController::Refresh() {
    ink::Animator* a = animator.get();
    // Without an animator the flag is false, which reads as not allowed to walk.
    inMovementState_ = a && a->GetCurrentStateInfo(0).IsTag("Movement");
}

void AnimatorController::UpdateSpeed(float speed) {
    if (ink::Animator* a = animator.get()) a->SetFloat("Speed", speed, kSpeedDamping, engine().time.deltaTime);
    // Exact values: the follower reports 2 while carrying the hammer, 3 with the dumbbell.
    if (speed == kHammerSpeed) {
        if (hammer) hammer->SetActive(true);
    } else if (speed == kDumbbellSpeed) {
        if (dumbbell) dumbbell->SetActive(true);
    } else {
        if (hammer) hammer->SetActive(false);
        if (dumbbell) dumbbell->SetActive(false);
    }
}

int AnimatorController::SetAttack() {
    if (ink::Animator* a = animator.get()) a->SetTrigger("Attack");
    return 0;
}

int AnimatorController::SetRangeAttack() {
    if (ink::Animator* a = animator.get()) a->SetTrigger("RangeAttack");
    return 0;
}

void AnimatorController::SetFirstPoop() {
    if (ink::Animator* a = animator.get()) {
        a->SetTrigger("FirstPoop");
        a->SetFloat("Dance", 2);
    }
}

void AnimatorController::SetPoop() {
    if (ink::Animator* a = animator.get()) a->SetTrigger("Poop");
}

void AnimatorController::SetFly() {
    if (ink::Animator* a = animator.get()) a->SetTrigger("Fly");
}

void AnimatorController::SetStomp() {
    if (ink::Animator* a = animator.get()) a->SetTrigger("Stomp");
}

void AnimatorController::GetDamage(int id) {
    (void)id;
    if (EffectManager* fx = EffectManager::Instance()) fx->PlayMaleHurtSound();
    if (ink::Animator* a = animator.get()) a->CrossFadeInFixedTime("Scissor Kick", kCrossFade);
}

void AnimatorController::SetEndgame(bool win) {
    // The first result stands: a defeat reported after a victory is ignored until Awake clears the
    // flag.
    if (ended_) return;
    ended_ = true;
    if (ink::Animator* a = animator.get()) a->CrossFadeInFixedTime(win ? "Victory" : "Defeated", kCrossFade);
    if (hammer) hammer->SetActive(false);
    if (dumbbell) dumbbell->SetActive(false);
}

void AnimatorController::OnDeath() {
    // The animator goes first, so it is no longer posing the bones when the bodies stop being
    // kinematic.
    if (ink::Animator* a = animator.get()) a->SetEnabled(false);
    for (auto& b : bodyPaths)
        if (b) b->SetKinematic(false);
}

}  // namespace inkway
