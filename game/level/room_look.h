// A room template's look, set once on the placed room: the floor pieces (its children on
// the layer "Ground") take `floor` and the walls (its children tagged "Wall") take
// `walls`. A material left out keeps what the template drew with.
#pragma once
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace inkway {

class RoomLook : public ink::Component {
    INK_COMPONENT(RoomLook, ink::Component)
public:
    ink::MaterialRef floor;
    ink::MaterialRef walls;
    static void Describe(auto& t) {
        t.field("floor", &RoomLook::floor);
        t.field("walls", &RoomLook::walls);
    }
    void Awake() override;
};

}  // namespace inkway
