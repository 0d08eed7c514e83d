#include "game/level/gameplay_manager.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/core/data_manager.h"
#include "game/level/map_spawner.h"

namespace inkway {

INK_REGISTER(GameplayManager)
INK_REGISTER(LevelManager)
INK_REGISTER(Manager)

void GameplayManager::Awake() {
    // Set before SpawnMap, as is mapSpawner_, so that code run during spawning can already reach
    // both through Instance().
    instance_ = this;
    mapSpawner_ = GetComponent<MapSpawner>();
    if (mapSpawner_) mapSpawner_->SpawnMap();
}

MapElement* GameplayManager::CurrentMap() {
    GameplayManager* g = Instance();
    return g && g->mapSpawner() ? g->mapSpawner()->currentMap() : nullptr;
}

Character* GameplayManager::CurrentPlayer() {
    GameplayManager* g = Instance();
    return g && g->mapSpawner() ? g->mapSpawner()->currentPlayer() : nullptr;
}

// The next level is built during the frames before it shows (the panel stays up
// meanwhile), so the frame that shows it drops no frame; its world starts there.
void GameplayManager::ReplayGame() { engine().scenes().LoadSceneAsync(kLevelScene); }

void GameplayManager::NextLevel() {
    if (DataManager* d = DataManager::Instance()) d->userData->isTutorLevel = true;
    engine().scenes().LoadSceneAsync(kLevelScene);
}

void LevelManager::Awake() {
    // The first copy keeps the slot; a later one returns before it can replace instance_ or be
    // marked to persist.
    if (instance_ && instance_.get() != this) {
        engine().Destroy(&object());
        return;
    }
    instance_ = this;
    engine().DontDestroyOnLoad(&object());
}

void Manager::Awake() { engine().DontDestroyOnLoad(&object()); }

}  // namespace inkway
