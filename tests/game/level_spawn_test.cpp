// Level spawning and restart: what the level scene builds from the player record.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "game/combat/character.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/data_manager.h"
#include "game/elements/items_manager.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Notes what the spawn has done so far when its object is created and on its first frame.
class SpawnProbe : public Component {
    INK_COMPONENT(SpawnProbe, Component)
public:
    // All probes write to this one list, so the lines of the map and the player stand in the order
    // they ran. It is static and outlives a test, so a test that reads it clears it before Boot().
    static inline std::vector<std::string> seen;
    void Awake() override { Note("created"); }
    void Start() override { Note("first frame"); }
    // Adds one line to the list. A probe beside a MapElement reports that map's hints, toilet and
    // local z; any other probe reports its own height instead. What does not exist yet is written
    // as "none".
    void Note(const std::string& when) {
        // The manager, the spawner, the map and the player are each checked, because Awake() may
        // run while the spawner is still at work and has not stored the later ones.
        MapSpawner* s = GameplayManager::Instance() ? GameplayManager::Instance()->mapSpawner() : nullptr;
        MapElement* map = s ? s->currentMap() : nullptr;
        MapElement* own = object().GetComponent<MapElement>();
        Character* player = s ? s->currentPlayer() : nullptr;
        std::string line = object().name + " " + when + ":";
        // int() cuts toward zero: -20 prints as "z -20", but -19.99 would print as "z -19". The
        // expected strings therefore count on whole positions.
        if (own) line += std::string(" hints ") + (own->hints ? "found" : "missing") +
                         (own->isOpenToilet ? " open" : " closed") +
                         " z " + std::to_string(int(own->transform().localPosition().z));
        line += std::string(" map ") + (map ? "z " + std::to_string(int(map->transform().localPosition().z)) : "none");
        line += std::string(" player ") + (player ? "x " + std::to_string(int(player->transform().position().x)) : "none");
        if (!own) line += " y " + std::to_string(int(transform().position().y));
        seen.push_back(line);
    }
};
// With the type registered, a template can ask for it by name, as the last test does with {"type":
// "SpawnProbe"} on both the map and the player.
INK_REGISTER(SpawnProbe)

struct Spawn : ::testing::Test {
    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the asset folder outlives the engine that reads from it.
    test::TempAssets files;
    std::unique_ptr<Engine> e;

    void SetUp() override {
        // Only files are written here and no engine runs yet, so a test can replace any of them
        // before it calls Boot(). The two maps make 0 and 1 the valid levels.
        files.Write("config/am.json", R"({"levels": ["maps/a.json", "maps/b.json"], "players": "templates/p.json",
                                          "playerSpawnPos": [0, 5, 0], "mainCharacters": [{}, {}]})");
        files.Write("templates/p.json", R"({"object": {"name": "Player", "tag": "Player", "components": [{"type": "Character"}]}})");
        // MapA is the tutorial map and has no toilet button; MapB below is the opposite in both.
        // The player point is given as a path that begins with the name of the map's own root.
        files.Write("maps/a.json", R"({"object": {"name": "MapA", "components": [
              {"type": "MapElement", "isTutorLevel": true, "playerPoint": "MapA/Point"}],
            "children": [{"name": "Point", "position": [2, 0, 3]}, {"name": "Hints", "tag": "Hints"}]}})");
        files.Write("maps/b.json", R"({"object": {"name": "MapB", "components": [
              {"type": "MapElement", "timeLimit": 7, "playerPoint": "MapB/Point"}],
            "children": [{"name": "Point", "position": [-1, 0, 1]}, {"name": "Hints", "tag": "Hints"},
                         {"name": "Button", "components": [{"type": "ToiletButton"}]}]}})");
        // The spawner stands at z 4, not at the origin, so that a mix-up of local and world
        // positions shows in the numbers.
        files.Write("scenes/Level 1.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "Levels", "components": [{"type": "LevelManager"}]},
            {"name": "Spawner", "position": [0, 0, 4], "components": [{"type": "GameplayManager"}, {"type": "MapSpawner"}]}]})");
    }
    // Starts a fresh engine on the given player record and loads the level scene. The record has
    // to be in the settings before the load, because the map and the player are already chosen
    // from it when this returns.
    void Boot(const std::string& record) {
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        // On a second call within a test this assignment destroys the former engine, so pointers
        // taken from it must not be used afterwards.
        e = std::make_unique<Engine>(d);
        PlatformConfig pc;
        pc.dataDir = files.root + "/data";
        EnablePlatform(*e, pc).settings().SetString("USERDATA", record);
        SetUpGame(*e);
        e->scenes().LoadSceneNow(kLevelScene);
    }
    // Follows the pointers unchecked, so it is for use after Boot() only.
    MapSpawner& spawner() { return *GameplayManager::Instance()->mapSpawner(); }
};

}  // namespace

TEST_F(Spawn, MapAndPlayerFollowTheRecord) {
    // `z` is the z of the player's forward direction, while `at` is the world position expected
    // for the player; its y is not compared.
    struct Case { const char* record; const char* map; float z; Vec3 at; bool tutorHints; bool toiletOpen; };
    // The expected z adds up the spawner, the map and the player point: 4 - 20 + 3 = -13 on MapA
    // and 4 - 20 + 1 = -15 on MapB. The last record asks for level 5 of two, which falls back to
    // the last map, and without isPlaying it counts as a fresh start.
    const Case cases[] = {
        {R"({"CurrentLevel": 0, "isPlaying": false, "UnlockedSkinIds": [0]})", "MapA", -1, {2, 0, -13}, true, true},
        {R"({"CurrentLevel": 1, "isPlaying": true, "UnlockedSkinIds": [0]})", "MapB", 1, {-1, 0, -15}, false, false},
        {R"({"CurrentLevel": 5, "UnlockedSkinIds": [0]})", "MapB", -1, {-1, 0, -15}, false, false},
    };
    for (const Case& c : cases) {
        Boot(c.record);
        MapElement* map = spawner().currentMap();
        ASSERT_NE(map, nullptr) << c.record;
        EXPECT_EQ(map->object().name, c.map) << c.record;
        EXPECT_EQ(&map->object().transform().parent()->object(), &GameplayManager::Instance()->object());
        // This is the position below the spawner, so the spawner's own 4 is not in it; in the
        // world the map is at z -16.
        EXPECT_NEAR(map->transform().localPosition().z, -20, 1e-5);
        Character* p = spawner().currentPlayer();
        ASSERT_NE(p, nullptr);
        Vec3 pos = p->transform().position();
        EXPECT_NEAR(pos.x, c.at.x, 1e-4) << c.record;
        EXPECT_NEAR(pos.z, c.at.z, 1e-4) << c.record;
        EXPECT_NEAR(p->transform().forward().z, c.z, 1e-4) << "a replay faces +z, a fresh start -z: " << c.record;
        ASSERT_TRUE(map->hints);
        EXPECT_EQ(map->hints->activeSelf(), c.tutorHints) << c.record;
        EXPECT_EQ(map->isOpenToilet, c.toiletOpen) << "a map with a toilet button starts closed: " << c.record;
    }
    // Each case boots a new engine with a new log, so this reads the log of the last case alone.
    // The record with level 5 has to stay at the end of the list.
    bool clampLogged = false;
    for (auto& l : e->log.lines()) clampLogged |= l.find("\"CurrentLevel\": 5 is outside") != std::string::npos;
    EXPECT_TRUE(clampLogged);
}

TEST_F(Spawn, ReplayAndNextLevelReloadTheOneScene) {
    // isTutorLevel starts out false, so the true found after NextLevel() must have been set since
    // the record was written.
    Boot(R"({"CurrentLevel": 0, "isTutorLevel": false, "UnlockedSkinIds": [0]})");
    // Weak references turn empty when their object is destroyed, which lets the test ask later
    // whether the old map is gone. A raw pointer would just dangle.
    Weak<LevelManager> firstLevels = LevelManager::Instance();
    Weak<DataManager> firstData = DataManager::Instance();
    Weak<MapElement> firstMap = spawner().currentMap();
    // The test raises the level itself, as NextLevel() only reloads the scene for whatever level
    // the record holds.
    DataManager::Instance()->userData->CurrentLevel = 1;
    GameplayManager::Instance()->NextLevel();
    EXPECT_TRUE(DataManager::Instance()->userData->isTutorLevel);
    // The next level is built during the frames before it shows; the old one plays on.
    int loads = e->scenes().loadCount();
    e->Step();
    EXPECT_TRUE(firstMap) << "the old level stays up while the next is built";
    // Waits for the load counter to move, for at most 30 frames. The assertion after it tells a
    // finished load from a wait that ran out.
    for (int i = 0; i < 30 && e->scenes().loadCount() == loads; ++i) e->Step();
    ASSERT_EQ(e->scenes().loadCount(), loads + 1);
    EXPECT_FALSE(firstMap) << "the old level is gone";
    EXPECT_EQ(spawner().currentMap()->object().name, "MapB") << "the record's level decides the map";
    EXPECT_EQ(LevelManager::Instance(), firstLevels.get()) << "the second LevelManager removed itself";
    EXPECT_EQ(DataManager::Instance(), firstData.get());
    // The reloaded scene brings its own Levels and Data objects again; a frame later just one of
    // each may be left.
    e->Step();
    EXPECT_EQ(e->FindObjectsOfType<LevelManager>().size(), 1u);
    EXPECT_EQ(e->FindObjectsOfType<DataManager>().size(), 1u);

    GameplayManager::Instance()->ReplayGame();
    for (int i = 0; i < 30 && e->scenes().loadCount() == loads + 1; ++i) e->Step();
    EXPECT_EQ(e->scenes().loadCount(), loads + 2);
    EXPECT_EQ(spawner().currentMap()->object().name, "MapB");
    EXPECT_EQ(DataManager::Instance()->userData->CurrentLevel, 1) << "reloads never change the level themselves";
    // With two maps, 1 is the last valid index, so another win must leave it at 1 and not move on
    // to 2.
    DataManager::Instance()->UserLevelUp();
    EXPECT_EQ(DataManager::Instance()->userData->CurrentLevel, 1) << "the last map is replayed after every further win";
}

TEST_F(Spawn, SkinIsAppliedOnceAndTheSameIdOrNoneLeavesTheMaterials) {
    for (const char* m : {"b0", "h0", "b1", "h1"})
        files.Write(std::string("materials/") + m + ".json", R"({"shader": "lit"})");
    files.Write("config/am.json", R"({"levels": ["maps/a.json"], "players": "templates/p.json", "mainCharacters": [
        {"bodyMAT": "materials/b0.json", "headMAT": "materials/h0.json"},
        {"bodyMAT": "materials/b1.json", "headMAT": "materials/h1.json"}]})");
    files.Write("templates/p.json", R"({"object": {"name": "Player", "tag": "Player", "components": [
          {"type": "Character"},
          {"type": "ItemsManager", "bodySkinned": ["Player/Body", "Player/Arm"], "headSkinned": "Player/Head"}],
        "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule"}]},
                     {"name": "Arm", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule"}]},
                     {"name": "Head", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule"}]}]}})");
    // The record asks for skin 1, not the first one, so a spawn that simply took the first entry
    // would fail here.
    Boot(R"({"CurrentSkinId": 1, "UnlockedSkinIds": [0, 1]})");
    auto& skins = DataManager::Instance()->assetManager->mainCharacters;
    ItemsManager* items = spawner().currentPlayer()->itemsManager.get();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->bodySkinned.size(), 2u);
    // Compares which material object is worn, not what it holds: the four material files have the
    // same text, so only identity tells them apart. Both body renderers must match, not just the
    // first.
    auto wears = [&](const std::shared_ptr<Material>& body, const std::shared_ptr<Material>& head) {
        for (auto& r : items->bodySkinned)
            if (r->sharedMaterialPtr() != body) return false;
        return items->headSkinned->sharedMaterialPtr() == head;
    };
    EXPECT_TRUE(wears(skins[1].bodyMAT.ptr, skins[1].headMAT.ptr)) << "the record's skin is applied at spawn";

    // Paint over the applied skin: choosing the same skin again or no skin must not touch it.
    auto other = std::make_shared<Material>(ShaderKind::Lit, Color{1, 0, 0, 1});
    // Sets the materials directly, past SpawnSkin(), so the spawner still takes skin 1 as the one
    // worn.
    items->SetSkinMaterials(other, other);
    for (int id : {1, -1}) {
        spawner().SpawnSkin(id);
        EXPECT_TRUE(wears(other, other)) << "SpawnSkin(" << id << ") changed the materials";
    }
    spawner().SpawnSkin(0);
    EXPECT_TRUE(wears(skins[0].bodyMAT.ptr, skins[0].headMAT.ptr)) << "another skin replaces body and head at once";
    // The list holds skins 0 and 1, so 7 has no entry and skin 0 from the call before must stay
    // on.
    spawner().SpawnSkin(7);
    EXPECT_TRUE(wears(skins[0].bodyMAT.ptr, skins[0].headMAT.ptr)) << "an id past the list is ignored";
}

TEST_F(Spawn, MapIsCompleteBeforeTheCharacterAndBothBeforeTheFirstFrame) {
    files.Write("templates/p.json", R"({"object": {"name": "Player", "tag": "Player", "components": [
          {"type": "Character"}, {"type": "SpawnProbe"}]}})");
    files.Write("maps/b.json", R"({"object": {"name": "MapB", "components": [
          {"type": "MapElement", "playerPoint": "MapB/Point"}, {"type": "SpawnProbe"}],
        "children": [{"name": "Point", "position": [-1, 0, 1]}, {"name": "Hints", "tag": "Hints"},
                     {"name": "Button", "components": [{"type": "ToiletButton"}]}]}})");
    SpawnProbe::seen.clear();
    Boot(R"({"CurrentLevel": 1, "UnlockedSkinIds": [0]})");
    e->Step();
    auto& seen = SpawnProbe::seen;
    // Two probes with two notes each. The first two lines are checked in the order they came,
    // which is the point of the test.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "MapB created: hints found closed z 0 map none player none") << "found while being made, not yet placed";
    EXPECT_EQ(seen[1], "Player created: map z -20 player none y 5") << "the map is stored and placed first";
    // By the first frame both are stored and the character stands on the player point.
    std::sort(seen.begin() + 2, seen.end());
    // The order of the two first frames is left open: the lines are sorted before the check, which
    // puts "MapB" ahead of "Player".
    EXPECT_EQ(seen[2], "MapB first frame: hints found closed z -20 map z -20 player x -1");
    // y has gone from 5, the configured spawn position seen at creation, to the 0 of the player
    // point.
    EXPECT_EQ(seen[3], "Player first frame: map z -20 player x -1 y 0");
}
