// Attention pulses for interface items: ScaleOnEnable breathes quickly between 0.95
// and 1.1 while enabled, whatever the time scale; ScaleAnim swells slowly to 1.2 and
// back, following the game's time.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class ScaleOnEnable : public ink::Component {
    INK_COMPONENT(ScaleOnEnable, ink::Component)
public:
    static void Describe(auto& t) { (void)t; }
    void OnEnable() override;
    void OnDisable() override;
};

class ScaleAnim : public ink::Component {
    INK_COMPONENT(ScaleAnim, ink::Component)
public:
    static void Describe(auto& t) { (void)t; }
    void Start() override;
};

}  // namespace inkway
