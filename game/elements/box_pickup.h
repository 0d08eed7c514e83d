// A cardboard box lying on the map: the character that walks into it hides inside
// (the box disguise, out of the guards' sight) until it walks into another.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class BoxPickup : public ink::Component {
    INK_COMPONENT(BoxPickup, ink::Component)
public:
    // The id the box disguise answers to on the bus.
    static constexpr int kBoxDisguise = 3;

    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
