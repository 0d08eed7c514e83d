// Live reload of the running map (--watch): an edited map file is swapped in while the
// camera stays put; a broken one leaves the old map running and says what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/render/camera.h"
#include "game/combat/character.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_watcher.h"
#include "support/overlay_assets.h"

using namespace ink;
using namespace inkway;

namespace {

struct Watch : ::testing::Test {
    // Declared before the engine, so the files are still there while the engine shuts down.
    test::OverlayAssets assets;
    std::unique_ptr<Engine> e;
    // Owned by the engine and looked up once in SetUp(). It stays valid across a swap, since it is
    // not part of the map that gets replaced.
    MapWatcher* watcher = nullptr;
    app::Script record;
    const std::string map = "maps/map1.json";

    void SetUp() override {
        assets.Write(map, test::SoundMap("Watched").dump(1));
        app::Options o;
        o.assets = assets.root();
        o.headless = true;
        o.network = "reachable";
        o.dataDir = assets.root() + "/data";
        o.watch = true;
        e = std::make_unique<Engine>(app::MakeEngineDef(o));
        // This stops the echo only; the lines are still kept, and the test of broken maps searches
        // them.
        e->log.SetEcho(false);
        app::SetUpEngine(*e, o);
        record.record = {{"CurrentLevel", 0}, {"isPlaying", true}};
        // The record must be in place before the scene loads, as the level is built from it.
        app::Preload(*e, record);
        e->scenes().LoadSceneNow(kLevelScene);
        e->RunFrames(30);
        watcher = e->FindObjectOfType<MapWatcher>();
        ASSERT_NE(watcher, nullptr);
        ASSERT_EQ(watcher->watched(), map);
    }
    // Rewrites the map; its time stamp moves on even on a file system that counts
    // whole seconds.
    void Edit(const std::string& text) {
        namespace fs = std::filesystem;
        fs::path p = fs::path(assets.root()) / map;
        // Read before the write, because the write stamps the file itself. Each edit ends up two
        // seconds past the stamp before it, so several edits within one second still differ from
        // each other.
        auto before = fs::last_write_time(p);
        assets.Write(map, text);
        fs::last_write_time(p, before + std::chrono::seconds(2));
    }
    // Frames until the watcher has looked at the file at least once more.
    void Settle() { e->RunFrames(int(watcher->interval * 60) + 2); }
    // Asks anew on each call, because a swap replaces the element; a pointer kept from before is
    // good for comparing only.
    MapElement* Map() { return GameplayManager::CurrentMap(); }
};

TEST_F(Watch, AnEditedMapIsSwappedInAndTheCameraStays) {
    Camera* cam = Camera::main(*e);
    ASSERT_NE(cam, nullptr);
    Vec3 pos = cam->transform().position();
    Quat rot = cam->transform().rotation();
    MapElement* old = Map();

    // The second argument moves the player point to x 2.5, so the player's position later shows
    // which version of the map it was put on.
    Json edited = test::SoundMap("Watched", 2.5f);
    edited["object"]["children"].push_back(test::MapChild("NewCoin", "templates/gold_coin.json", {-2, 0, 0}));
    Edit(edited.dump(1));
    Settle();

    EXPECT_EQ(watcher->reloads(), 1);
    EXPECT_EQ(watcher->error(), "");
    ASSERT_NE(Map(), nullptr);
    EXPECT_NE(Map(), old);
    EXPECT_NE(e->Find("NewCoin"), nullptr);
    EXPECT_EQ(e->FindObjectsOfType<MapElement>().size(), 1u) << "the old map is gone";
    // Put on the moved player point.
    EXPECT_NEAR(GameplayManager::CurrentPlayer()->transform().position().x, 2.5f, 0.01f);
    Vec3 now = cam->transform().position();
    EXPECT_NEAR((now - pos).Magnitude(), 0.0f, 1e-4f);
    Quat r = cam->transform().rotation();
    // A quaternion and its negative mean the same rotation, so the absolute value of their dot
    // product is compared: it is 1 when the camera has not turned.
    EXPECT_NEAR(std::abs(r.x * rot.x + r.y * rot.y + r.z * rot.z + r.w * rot.w), 1.0f, 1e-5f);

    // The swapped-in map plays: the character follows a path drawn on it.
    app::Script play;
    // Draws the stroke, then waits for the level to end, with a timeout of 30 so that a character
    // who gets stuck fails the run.
    play.steps = Json::array({test::StraightStroke(), Json{{"until", "over"}, {"timeout", 30}}});
    app::ScriptRunner run(*e, play);
    ASSERT_TRUE(run.Run()) << run.error();
    EXPECT_EQ(GameplayManager::CurrentPlayer()->playerState, PlayerState::Win);
}

TEST_F(Watch, ABrokenMapKeepsTheOldOneAndNamesTheFault) {
    struct Bad {
        const char* text;
        const char* says;
    };
    Json badField = test::SoundMap("Watched");
    // This text is still valid JSON and fails only when the field is read, unlike the cut-off text
    // among the cases below.
    badField["object"]["components"][0]["timeLimit"] = "soon";
    // The texts are kept in named strings because Bad holds bare char pointers; c_str() of a
    // temporary would dangle by the time the loop runs.
    const std::string fieldText = badField.dump(1);
    // A map that places itself is refused as a cycle, not followed until the stack runs out.
    Json self = test::SoundMap("Watched");
    self["object"]["children"].push_back(test::MapChild("Again", map, {0, 0, 0}));
    const std::string selfText = self.dump(1);
    const Bad cases[] = {{"{\"object\": {\"name\": ", "not valid JSON"}, {fieldText.c_str(), "timeLimit"},
                         {selfText.c_str(), "inside itself"}};
    MapElement* running = Map();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.says);
        Edit(c.text);
        Settle();
        // The counter covers successful swaps only. It stays at 0 through all three faults and
        // reaches 1 with the mended map.
        EXPECT_EQ(watcher->reloads(), 0);
        EXPECT_EQ(Map(), running) << "the old map keeps running";
        EXPECT_NE(watcher->error().find(map), std::string::npos) << watcher->error();
        EXPECT_NE(watcher->error().find(c.says), std::string::npos) << watcher->error();
        // The log keeps the lines of earlier cases, but each case looks for a different text, so
        // an older message cannot pass for the new one.
        bool logged = false;
        for (auto& line : e->log.lines()) logged = logged || line.find(c.says) != std::string::npos;
        EXPECT_TRUE(logged);
    }
    // Mended, it loads and the message goes.
    Json fixed = test::SoundMap("Watched");
    fixed["object"]["children"].push_back(test::MapChild("Mended", "templates/gold_coin.json", {2, 0, 0}));
    Edit(fixed.dump(1));
    Settle();
    EXPECT_EQ(watcher->reloads(), 1);
    EXPECT_EQ(watcher->error(), "");
    EXPECT_NE(e->Find("Mended"), nullptr);
}

TEST_F(Watch, AnEditDuringAWalkRestartsTheLevelOnTheNewMap) {
    app::Script walk;
    // 20 frames without waiting for the end leave the character on its way, which the assertion on
    // Run makes sure of before the edit.
    walk.steps = Json::array({test::StraightStroke(), Json{{"frames", 20}}});
    app::ScriptRunner run(*e, walk);
    ASSERT_TRUE(run.Run()) << run.error();
    ASSERT_EQ(GameplayManager::CurrentPlayer()->playerState, PlayerState::Run);

    Json edited = test::SoundMap("Watched");
    edited["object"]["children"].push_back(test::MapChild("NewCoin", "templates/gold_coin.json", {-2, 0, 0}));
    Edit(edited.dump(1));
    Settle();
    e->RunFrames(3);
    EXPECT_EQ(watcher->reloads(), 1);
    ASSERT_NE(e->Find("NewCoin"), nullptr);
    // The character on the new map waits for a stroke of its own and does not go on with the one
    // drawn on the old map.
    EXPECT_EQ(GameplayManager::CurrentPlayer()->playerState, PlayerState::Idle);
    EXPECT_EQ(e->FindObjectsOfType<MapElement>().size(), 1u);
}

}  // namespace
