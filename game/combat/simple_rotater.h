// Spins its object by fixed angles about its own axes in every physics step (the spin
// of a thrown object); the amount is per step, not per second.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class SimpleRotater : public ink::Component {
    INK_COMPONENT(SimpleRotater, ink::Component)
public:
    float XSpeed = 0, YSpeed = 0, ZSpeed = 0;  // degrees per physics step

    static void Describe(auto& t) {
        t.field("XSpeed", &SimpleRotater::XSpeed);
        t.field("YSpeed", &SimpleRotater::YSpeed);
        t.field("ZSpeed", &SimpleRotater::ZSpeed);
    }
    void FixedUpdate() override;
};

}  // namespace inkway
