#include "game/game.h"

#include "engine/core/engine.h"

namespace inkway {

void SetUpGame(ink::Engine& engine) { (void)engine; }

}  // namespace inkway
