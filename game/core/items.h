// Marks an object as one of the level's items; it carries nothing and does nothing.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Items : public ink::Component {
    INK_COMPONENT(Items, ink::Component)
};

}  // namespace inkway
