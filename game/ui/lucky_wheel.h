// The lucky wheel of the win panel: a pointer swings across bands of multipliers and
// the band it has just entered sets the panel's bonus. WheelPointer passes each update
// of the pointer's swing animation on to the wheel.
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "game/ui/win_panel.h"

namespace inkway {

struct WheelInfo {
    int wheelValue = 1;
    float lowerAngle = 0;  // degrees; moving back, the pointer leaves for the previous band at or above it
    float upperAngle = 0;  // degrees; moving on, the pointer leaves for the next band at or below it
    static void Describe(auto& t) {
        t.field("wheelValue", &WheelInfo::wheelValue);
        t.field("lowerAngle", &WheelInfo::lowerAngle);
        t.field("upperAngle", &WheelInfo::upperAngle);
    }
};

class LuckyWheel : public ink::Component {
    INK_COMPONENT(LuckyWheel, ink::Component)
public:
    ink::Weak<WinPanel> winPanel;
    ink::Weak<ink::Object> wheelPointerTransform;
    std::vector<WheelInfo> wheelInfos;
    int _currentWheelIndex = 0;
    int _wheelRotateDirection = 1;

    static void Describe(auto& t) {
        t.field("winPanel", &LuckyWheel::winPanel);
        t.field("wheelPointerTransform", &LuckyWheel::wheelPointerTransform);
        t.field("wheelInfos", &LuckyWheel::wheelInfos);
        t.method("OnUpdateWheel", &LuckyWheel::OnUpdateWheel);
    }
    std::string Validate() const override;

    int CurrentWheelMulValue() const;
    void OnEnable() override;
    void OnUpdateWheel();
};

// On the swinging pointer, beside its Animation: after each update of the swing, calls
// `method` on the `target` object (the wheel's OnUpdateWheel) and, since interface
// pictures are drawn upright, moves the `tip` marker to where the pointer points.
class WheelPointer : public ink::Component {
    INK_COMPONENT(WheelPointer, ink::Component)
public:
    ink::Weak<ink::Object> target;
    std::string method = "OnUpdateWheel";
    ink::Weak<ink::Object> tip;
    float tipRadius = 0;  // canvas units from the pointer's pivot; 0 leaves the tip alone
    std::vector<ink::Weak<ink::Object>> needle;  // dots spread evenly between pivot and tip

    static void Describe(auto& t) {
        t.field("target", &WheelPointer::target);
        t.field("method", &WheelPointer::method);
        t.field("tip", &WheelPointer::tip);
        t.field("tipRadius", &WheelPointer::tipRadius);
        t.field("needle", &WheelPointer::needle);
    }
    void LateUpdate() override;
};

}  // namespace inkway
