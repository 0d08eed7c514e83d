#include "game/game.h"

#include "engine/core/engine.h"
#include "game/core/config.h"
#include "game/level/level_stars.h"

namespace inkway {

void SetUpGame(ink::Engine& engine) {
    RegisterConfigLoaders(engine);
    RegisterInkParLoader(engine);
}

}  // namespace inkway
