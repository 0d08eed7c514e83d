// The hammer and the dumbbell lying on the map: they spin until the character walks
// into them. The hammer turns barriers and hammer doors solid and breakable; the
// dumbbell opens a barrier wall.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Hammer : public ink::Component {
    INK_COMPONENT(Hammer, ink::Component)
public:
    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

class Dumbbell : public ink::Component {
    INK_COMPONENT(Dumbbell, ink::Component)
public:
    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
