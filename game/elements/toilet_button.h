// The button some maps hide their toilet behind: stepping on it opens the toilet and
// the finish door, once.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class ToiletButton : public ink::Component {
    INK_COMPONENT(ToiletButton, ink::Component)
public:
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
