#include "game/game.h"

#include "engine/core/engine.h"
#include "game/core/config.h"
#include "game/core/event_manager.h"
#include "game/level/level_stars.h"

namespace inkway {

void SetUpGame(ink::Engine& engine) {
    RegisterConfigLoaders(engine);
    RegisterInkParLoader(engine);
    // The components of a torn-down scene leave their bus handlers to one sweep.
    engine.onSceneTornDown.push_back([] { EventManager::SweepDead(); });
}

}  // namespace inkway
