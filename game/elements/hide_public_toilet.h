// The shards of the burst toilet: shown when the toilet bursts, gone 3 s later, so
// they never lie under the win panel.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class HidePublicToilet : public ink::Component {
    INK_COMPONENT(HidePublicToilet, ink::Component)
public:
    void OnEnable() override;

private:
    ink::Routine HideLater();
};

}  // namespace inkway
