// The drawing tutorial's hand: hidden on the main screen, shown once play begins,
// and gone for good the first time the player's finger touches down to draw.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class HideTutor : public ink::Component {
    INK_COMPONENT(HideTutor, ink::Component)
public:
    ink::Weak<ink::Object> hand;  // the first child

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace inkway
