// Walks a model's legs at the pace its object actually travels: every frame it feeds
// the model's animator with the ground speed (world units per second over
// `referenceSpeed`), so a patrolling guard walks and a standing one idles, whatever
// moves it.
#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class StrideAnimator : public ink::Component {
    INK_COMPONENT(StrideAnimator, ink::Component)
public:
    std::string parameter = "Speed";
    float referenceSpeed = 1;  // ground speed that reads as 1
    float damping = 0.1f;      // seconds to settle on a new pace
    ink::Weak<ink::Animator> animator;  // when empty, the first on the object or below

    static void Describe(auto& t) {
        t.field("parameter", &StrideAnimator::parameter);
        t.field("referenceSpeed", &StrideAnimator::referenceSpeed);
        t.field("damping", &StrideAnimator::damping);
        t.field("animator", &StrideAnimator::animator);
    }
    std::string Validate() const override;
    void Start() override;
    void Update() override;
    float groundSpeed() const { return groundSpeed_; }

private:
    ink::Vec3 last_;
    float groundSpeed_ = 0;
};

}  // namespace inkway
