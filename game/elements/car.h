// A car driving its route across the map: running into the character stops it there
// and ends the level.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Car : public ink::Component {
    INK_COMPONENT(Car, ink::Component)
public:
    void OnCollisionEnter(const ink::Collision& c) override;
};

}  // namespace inkway
