// The tap meter of the finale: each tap fills it, it drains by itself once the player
// pauses, and when it overflows the finish-place body is launched.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/ui/image.h"

namespace inkway {

class FinishLine;

class TapScreen : public ink::Component {
    INK_COMPONENT(TapScreen, ink::Component)
public:
    ink::Weak<FinishLine> finishLine;   // found on the object tagged "FinishPlace" when created
    ink::Weak<ink::Image> clickMeter;  // the meter; its parent is the meter panel
    float curMeter = 0;
    float maxMeter = 100;
    float incMeter = 10;
    float decMeter = 1;           // drained per frame once the player pauses
    float meterReduceTimer = 0;   // frames since the last tap
    float timeBetweenClicks = 10; // frames of pause before the drain
    bool firstTap = true;
    ink::Weak<ink::Object> tapText;  // the "tap!" prompt

    static void Describe(auto& t) {
        t.field("clickMeter", &TapScreen::clickMeter);
        t.field("curMeter", &TapScreen::curMeter);
        t.field("maxMeter", &TapScreen::maxMeter);
        t.field("incMeter", &TapScreen::incMeter);
        t.field("decMeter", &TapScreen::decMeter);
        t.field("meterReduceTimer", &TapScreen::meterReduceTimer);
        t.field("timeBetweenClicks", &TapScreen::timeBetweenClicks);
        t.field("firstTap", &TapScreen::firstTap);
        t.field("tapText", &TapScreen::tapText);
    }
    std::string Validate() const override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The per-frame steps, in the order Update runs them.
    void ImageChange();
    void MaxMinValue();
    void Clicking();
    void ReduceMeter();

    // Finds the finish line again (the tap panel may be built before the map).
    void FindFinishLine();
};

// The tap meter alone, for trying out the numbers: no overflow, shake, sound or animation.
class ClickScript : public ink::Component {
    INK_COMPONENT(ClickScript, ink::Component)
public:
    ink::Weak<ink::Image> clickMeter;
    float curMeter = 0, maxMeter = 100, incMeter = 10, decMeter = 1, meterReduceTimer = 0, timeBetweenClicks = 10;

    static void Describe(auto& t) {
        t.field("clickMeter", &ClickScript::clickMeter);
        t.field("curMeter", &ClickScript::curMeter);
        t.field("maxMeter", &ClickScript::maxMeter);
        t.field("incMeter", &ClickScript::incMeter);
        t.field("decMeter", &ClickScript::decMeter);
        t.field("meterReduceTimer", &ClickScript::meterReduceTimer);
        t.field("timeBetweenClicks", &ClickScript::timeBetweenClicks);
    }
    void Update() override;
};

// Marks the meter image; no behaviour.
class Meter : public ink::Component {
    INK_COMPONENT(Meter, ink::Component)
};

}  // namespace inkway
