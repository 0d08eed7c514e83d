// A freezing bomb: bursts into ice the moment it lands on the floor object named
// "Plane".
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class FrozenBomb : public ink::Component {
    INK_COMPONENT(FrozenBomb, ink::Component)
public:
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
