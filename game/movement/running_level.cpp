/*
 * Finds the running level's map and player, asking GameplayManager first and searching the scene
 * only when it returns null; callers test the result for null as well.
 */
#include "game/movement/running_level.h"

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"

namespace inkway {

MapElement* RunningMap(ink::Engine& e) {
    if (MapElement* m = GameplayManager::CurrentMap()) return m;
    return e.FindObjectOfType<MapElement>();
}

Character* RunningPlayer(ink::Engine& e) {
    if (Character* c = GameplayManager::CurrentPlayer()) return c;
    return e.FindObjectOfType<Character>();
}

}  // namespace inkway
