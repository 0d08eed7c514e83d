// A purple marker volume: designers place it as a trigger; entering it does nothing.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class PurpleTrigger : public ink::Component {
    INK_COMPONENT(PurpleTrigger, ink::Component)
public:
    void OnTriggerEnter(ink::Collider&) override {}
};

}  // namespace inkway
