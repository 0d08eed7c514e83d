// A small map for the level-element tests: the shipped player, effects and finish
// place in a temporary assets folder, plus the children a test places on the map.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "game/core/data_manager.h"
#include "game/core/object_pool.h"
#include "game/elements/items_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "support/game_level.h"

namespace inkway::elements_test {

using namespace ink;
using namespace inkway;

// Boots a small game level from a temporary assets folder and gives tests short ways to look into
// it. Boot writes the config, map and scene, starts the engine, steps it once and then caches the
// player's collider plus a stranger's collider for the cases that must not react. The other
// helpers read the running game through those pointers or through the game's singletons, so Boot
// has to come first. The folder is declared before the engine, so the engine is destroyed while
// its files still exist.
struct ElementMap : ::testing::Test {
    ink::test::TempAssets files;
    std::unique_ptr<Engine> e;
    Collider* player = nullptr;
    Collider* stranger = nullptr;

    // The shipped player and effects on a map holding `children` (JSON objects).
    void Boot(const std::string& children, int currentLevel = 0) {
        // The pool map is reached through a static function and belongs to no single engine, so
        // entries from an earlier boot would carry over if it were not emptied.
        ObjectPool::poolingMapStr().clear();
        for (const char* dir : {"templates", "sounds", "anim", "materials", "ui", "config"}) files.CopyShipped(dir);
        std::ifstream project(INKWAY_SOURCE_DIR "/assets/project.json");  // the layers
        std::stringstream text;
        text << project.rdbuf();
        files.Write("project.json", text.str());
        // All three level entries name the same map, so a currentLevel of 0, 1 or 2 has an entry
        // and the same elements.
        files.Write("config/am.json", R"({"levels": ["maps/m.json", "maps/m.json", "maps/m.json"],
            "players": "templates/player.json", "mainCharacters": [{}]})");
        files.Write("config/mint_skin.json", R"({"itemType": "Skin", "bodyMAT": "materials/mint.json",
                                                 "headMAT": "materials/sunny.json"})");
        files.Write("config/mini_skill.json", R"({"itemType": "Skill", "bodyMAT": "materials/mint.json"})");
        files.Write("templates/carried_key.json", R"({"object": {"name": "CarriedKey", "position": [1, 2, 3]}})");
        // `children` is pasted right behind the finish place's closing brace, so a non-empty value
        // must begin with a comma; an empty one leaves the list valid.
        files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [
              {"type": "MapElement", "playerPoint": "Map/Point"}],
            "children": [{"name": "Point", "position": [0, 0, -6]},
                         {"name": "FinishPlace", "template": "templates/finish_place.json", "position": [0, 0, 6]})" +
                                       children + "]}}");
        files.Write("scenes/Level 1.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "EffectManager", "template": "templates/effect_manager.json"},
            {"name": "Spawner", "components": [{"type": "GameplayManager"}, {"type": "MapSpawner"}]}]})");
        std::string record = R"({"CurrentLevel": )" + std::to_string(currentLevel) + "}";
        e = ink::test::StartGame(files, "Level 1", [&](Platform& p) { p.settings().SetString("USERDATA", record); });
        e->Step();
        player = e->FindWithTag("Player")->GetComponent<Collider>();
        stranger = e->CreateObject("Stranger")->AddComponent<SphereCollider>();
    }
    template <class T>
    T& Find() { return *e->FindObjectOfType<T>(true); }
    // The live record in memory, while Stored() parses the saved text afresh on each call;
    // comparing the two tells a changed value from a saved one.
    DataManager::UserData& record() { return *DataManager::Instance()->userData; }
    Json Stored() { return Json::parse(e->GetSystem<Platform>()->settings().GetString("USERDATA")); }
    bool Spawned(const std::string& fxName) {
        for (auto* fx : EffectManager::Instance()->object().GetComponentsInChildren<Effect>())
            if (fx->object().name == fxName) return true;
        return false;
    }
    // An object of the spawned map by its path under the map's root.
    Object* OnMap(const std::string& path) {
        // The path starts below the root, so the start point is "Point" here, not "Map/Point". An
        // unknown path gives null.
        Transform* t = GameplayManager::CurrentMap()->transform().Find(path);
        return t ? &t->object() : nullptr;
    }
    ItemsManager& items() { return *player->object().GetComponent<ItemsManager>(); }
    Object& part(const std::string& path) { return player->transform().Find(path)->object(); }
};


}  // namespace inkway::elements_test
