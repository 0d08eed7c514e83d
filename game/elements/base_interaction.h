// The countdown ring of an item button: a radial image that fills over the
// interaction time while the player holds the button, and empties when let go.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace inkway {

class BaseInteraction : public ink::Component {
    INK_COMPONENT(BaseInteraction, ink::Component)
public:
    ink::Weak<ink::Image> outlineInteracting;
    float timeCountdownInteraction = 1;

    static void Describe(auto& t) {
        t.field("outlineInteracting", &BaseInteraction::outlineInteracting);
        t.field("timeCountdownInteraction", &BaseInteraction::timeCountdownInteraction);
        t.field("isCountdown", &BaseInteraction::isCountdown);
        t.method("Init", &BaseInteraction::Init);
        t.method("StartCountdown", &BaseInteraction::StartCountdown);
        t.method("StopCountdown", &BaseInteraction::StopCountdown);
    }

    void OnDisable() override { StopCountdown(); }

    void Init();
    void StartCountdown();
    // Kills the running countdown (not completing it) and empties the ring.
    void StopCountdown();
    bool IsCountdown() const { return isCountdown; }

private:
    bool isCountdown = false;
    ink::Tween::Ptr countdown_;
};

}  // namespace inkway
