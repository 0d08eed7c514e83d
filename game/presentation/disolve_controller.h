// The shield around the launched character: fades in at one height of the flight and
// out at another, through the material's "_Opacity".
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class RendererComponent;
}

namespace inkway {

class DisolveController : public ink::Component {
    INK_COMPONENT(DisolveController, ink::Component)
public:
    static constexpr const char* kOpacity = "_Opacity";

    float opacityValue = 0;
    float disolveSpeed = 1;  // opacity per second
    bool isAlreadyOn = false;
    bool isAlreadyOff = false;
    float highestMeter = 10;  // world height of the dissolve-in
    float hideMeter = 40;     // world height of the dissolve-out

    static void Describe(auto& t) {
        t.field("opacityValue", &DisolveController::opacityValue);
        t.field("disolveSpeed", &DisolveController::disolveSpeed);
        t.field("highestMeter", &DisolveController::highestMeter);
        t.field("hideMeter", &DisolveController::hideMeter);
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayDisolve(float meter);
    // What the shield's material holds now (0 when there is no renderer).
    float opacity() const;

private:
    ink::Routine Coroutine_DisolveShield();
    ink::Routine HideDisolve();
    void Write(float v);

    ink::Weak<ink::RendererComponent> _renderer;
};

}  // namespace inkway
