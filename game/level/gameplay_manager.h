// The level scene's spawner: publishes the running level to everyone, and restarts or
// advances it by reloading the one level scene.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class MapSpawner;
class MapElement;
class Character;

class GameplayManager : public ink::Component {
    INK_COMPONENT(GameplayManager, ink::Component)
public:
    static constexpr const char* kLevelScene = "Level 1";

    static GameplayManager* Instance() { return instance_.get(); }
    MapSpawner* mapSpawner() const { return mapSpawner_.get(); }
    // The running level's spawned map and player character, or null.
    static MapElement* CurrentMap();
    static Character* CurrentPlayer();

    static void Describe(auto& t) {
        t.method("ReplayGame", &GameplayManager::ReplayGame);
        t.method("NextLevel", &GameplayManager::NextLevel);
    }

    void Awake() override;
    void ReplayGame();
    void NextLevel();

private:
    static inline ink::Weak<GameplayManager> instance_;
    ink::Weak<MapSpawner> mapSpawner_;
};

// Survives scene loads; a second copy from a reloaded scene removes itself.
class LevelManager : public ink::Component {
    INK_COMPONENT(LevelManager, ink::Component)
public:
    static LevelManager* Instance() { return instance_.get(); }
    int levelNum = 1;
    static void Describe(auto& t) { t.field("levelNum", &LevelManager::levelNum); }
    void Awake() override;

private:
    static inline ink::Weak<LevelManager> instance_;
};

// Marks its object to survive scene loads.
class Manager : public ink::Component {
    INK_COMPONENT(Manager, ink::Component)
public:
    void Awake() override;
};

}  // namespace inkway
