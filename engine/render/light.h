// The scene's directional light: shines along its object's forward axis. The first
// enabled Light is used; without one the renderer uses a soft light from above.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace ink {

class Light : public Component {
    INK_COMPONENT(Light, Component)
public:
    Color color = Color::White();
    float intensity = 1;
    static void Describe(auto& t) {
        t.field("color", &Light::color);
        t.field("intensity", &Light::intensity);
    }
    std::string Validate() const override { return intensity < 0 ? "intensity: must not be negative" : ""; }
    Vec3 direction() const;  // world, the way the light travels
};

}  // namespace ink
