// A moving hazard: spins about its X axis and bobs up and down between its own height
// and `endPos`'s; touching it kills the character. The id-0 switch-off stops it.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/tween/tween.h"

namespace ink {
class Collider;
}

namespace inkway {

class Obstacles : public ink::Component {
    INK_COMPONENT(Obstacles, ink::Component)
public:
    ink::Weak<ink::Collider> collider;  // its own, taken when created
    ink::Weak<ink::Object> endPos;      // the far end of the up-and-down motion
    float duration = 1;                 // seconds per half swing

    static void Describe(auto& t) {
        t.field("endPos", &Obstacles::endPos);
        t.field("duration", &Obstacles::duration);
        t.method("StopObstacles", &Obstacles::StopObstacles);
    }
    std::string Validate() const override {
        return duration > 0 ? "" : "duration: must be above 0 seconds";
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(ink::Collider& other) override;
    // Only for id 0: stops its own motion (nobody else's) and makes it harmless.
    void StopObstacles(int triggerID);
    bool moving() const;

private:
    ink::Tween::Ptr spin_, bob_;
};

}  // namespace inkway
