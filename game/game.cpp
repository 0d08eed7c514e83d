/*
 * Passes the engine to the config loaders' registration.
 */
#include "game/game.h"

#include "engine/core/engine.h"
#include "game/core/config.h"

namespace inkway {

void SetUpGame(ink::Engine& engine) { RegisterConfigLoaders(engine); }

}  // namespace inkway
