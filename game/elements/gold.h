// A gold coin on the map: spins, and pays its gold into the saved record the moment
// the character touches it.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Gold : public ink::Component {
    INK_COMPONENT(Gold, ink::Component)
public:
    int goldAmount = 10;

    static void Describe(auto& t) { t.field("goldAmount", &Gold::goldAmount); }

    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
