// A bomb lying on a guard's way: the first guard to walk into it is blown away,
// and the bomb with it.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Bomb : public ink::Component {
    INK_COMPONENT(Bomb, ink::Component)
public:
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
