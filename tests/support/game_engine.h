// A game engine on the shipped assets with physics and the game's components, for
// tests of shipped templates and scenes.
#pragma once
#include <memory>

#include "engine/physics/physics_world.h"
#include "game/game.h"
#include "support/test_engine.h"

namespace ink::test {

inline std::unique_ptr<Engine> GameEngine() {
    auto e = std::make_unique<Engine>(QuietDef());
    EnablePhysics(*e);
    inkway::SetUpGame(*e);
    return e;
}

}  // namespace ink::test
