// Moves its object to the scene's top level on its first frame, keeping where it
// stands: a pool of shots carried in a walking character's template must not drag
// its flying shots along with the character.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Unparent : public ink::Component {
    INK_COMPONENT(Unparent, ink::Component)
public:
    static void Describe(auto&) {}
    void Start() override;
};

}  // namespace inkway
