// The item tutorial: shown on the second level only (where the items are first
// met), gone on every other.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class HideItemTutor : public ink::Component {
    INK_COMPONENT(HideItemTutor, ink::Component)
public:
    void Start() override;
};

}  // namespace inkway
