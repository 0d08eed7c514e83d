/*
 * Measures how far the transform moved since the last frame and passes that pace to the animator.
 * Start records the first position, which Update needs as its baseline.
 */
#include "game/combat/stride_animator.h"

#include <cmath>

#include "engine/core/engine.h"

namespace inkway {

INK_REGISTER(StrideAnimator)

std::string StrideAnimator::Validate() const {
    if (!(referenceSpeed > 0)) return "referenceSpeed: must be positive";
    if (damping < 0) return "damping: must not be negative";
    return {};
}

void StrideAnimator::Start() {
    if (!animator) animator = object().GetComponentInChildren<ink::Animator>(true);
    last_ = transform().position();
}

void StrideAnimator::Update() {
    float dt = engine().time.deltaTime;
    ink::Vec3 now = transform().position();
    ink::Vec3 step = now - last_;
    // Stored before the early return, so the next step covers one frame only.
    last_ = now;
    if (dt <= 0) return;
    // Height is ignored: a step of 0.03 by 0.04 in 0.02 s gives 2.5.
    groundSpeed_ = std::sqrt(step.x * step.x + step.z * step.z) / dt;
    if (ink::Animator* a = animator.get(); a && a->enabled())
        a->SetFloat(parameter, groundSpeed_ / referenceSpeed, damping, dt);
}

}  // namespace inkway
