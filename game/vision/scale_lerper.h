// Makes a guard's cone breathe: its radius moves from minView to maxView and back, each
// half-cycle taking duration / speed seconds, for as long as `repeatable` holds.
#pragma once
#include "engine/scene/component.h"
#include "game/vision/enemy_vision.h"

namespace inkway {

class ScaleLerper : public ink::Component {
    INK_COMPONENT(ScaleLerper, ink::Component)
public:
    bool repeatable = false;
    float speed = 2;
    float duration = 5;
    float minView = 0;
    float maxView = 0;

    static void Describe(auto& t) {
        t.field("repeatable", &ScaleLerper::repeatable);
        t.field("speed", &ScaleLerper::speed);
        t.field("duration", &ScaleLerper::duration);
        t.field("minView", &ScaleLerper::minView);
        t.field("maxView", &ScaleLerper::maxView);
    }

    void Awake() override;
    void Start() override;

private:
    ink::Routine Breathe();
    ink::Routine RepeatScale(float a, float b, float time);

    ink::Weak<EnemyVision> enemyVision;
};

}  // namespace inkway
