/*
 * Answers from the level's spawner when there is one and searches the scene only when there is
 * none.
 */
#include "game/level/running_level.h"

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"

namespace inkway {

namespace {
MapSpawner* Spawner() {
    GameplayManager* g = GameplayManager::Instance();
    return g ? g->mapSpawner() : nullptr;
}
}  // namespace

MapElement* RunningMap(ink::Engine& e) {
    // The spawner's answer is final, even when null; the search does not step in for it.
    if (MapSpawner* s = Spawner()) return s->currentMap();
    return e.FindObjectOfType<MapElement>();
}

Character* RunningPlayer(ink::Engine& e) {
    if (MapSpawner* s = Spawner()) return s->currentPlayer();
    return e.FindObjectOfType<Character>();
}

}  // namespace inkway
