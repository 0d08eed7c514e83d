// Attention pulses for interface items: ScaleOnEnable breathes quickly between 0.95
// and 1.1 while enabled, whatever the time scale; ScaleAnim swells slowly to 1.2 and
// back, following the game's time. With the reduced-motion setting on, both hold still
// at their resting scale.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class ScaleOnEnable : public ink::Component {
    INK_COMPONENT(ScaleOnEnable, ink::Component)
public:
    static void Describe(auto& t) { (void)t; }
    void OnEnable() override;
    void OnDisable() override;
    // Starts or stops every pulse in the scene to match the reduced-motion setting.
    static void ApplyMotionSetting(ink::Engine& e);
    void Restart();
};

class ScaleAnim : public ink::Component {
    INK_COMPONENT(ScaleAnim, ink::Component)
public:
    static void Describe(auto& t) { (void)t; }
    void Start() override;
    void Restart();
};

// True while the player asked for reduced motion.
bool ReducedMotion();

}  // namespace inkway
