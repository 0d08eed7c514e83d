// The map's hint arrows as they open: they pop in one after another from the start to
// the toilet, then a gentle swell runs along them in the same order, so the way reads
// at a glance. With reduced motion they simply appear.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class HintsOverlay : public ink::Component {
    INK_COMPONENT(HintsOverlay, ink::Component)
public:
    float stagger = 0.07f;  // seconds between two arrows
    float popSeconds = 0.3f;
    float swell = 1.15f;    // the travelling swell's peak scale
    float swellSeconds = 0.45f;

    static void Describe(auto& t) {
        t.field("stagger", &HintsOverlay::stagger);
        t.field("popSeconds", &HintsOverlay::popSeconds);
        t.field("swell", &HintsOverlay::swell);
        t.field("swellSeconds", &HintsOverlay::swellSeconds);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace inkway
