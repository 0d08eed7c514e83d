// Turns the player's finger stroke into a path from the start area to the finish.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class PathCreator : public ink::Component {
    INK_COMPONENT(PathCreator, ink::Component)
public:
};

}  // namespace inkway
