// A wet patch of floor: the character slips on it (the hurt animation holds the walk
// for a moment) and its vision cone goes out; its state stays as it was.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class WetFloor : public ink::Component {
    INK_COMPONENT(WetFloor, ink::Component)
public:
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
