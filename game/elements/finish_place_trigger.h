// The trigger volume of the finish place: every arrival of the character opens the
// finish door (and the toilet, where the map allows it).
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class FinishPlaceTrigger : public ink::Component {
    INK_COMPONENT(FinishPlaceTrigger, ink::Component)
public:
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
