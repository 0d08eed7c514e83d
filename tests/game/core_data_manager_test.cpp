// The player data store: fresh records, seeding, saving, settings and bad stored text.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "game/core/data_manager.h"
#include "game/game.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

struct Store : ::testing::Test {
    test::TempAssets files;  // also the data folder
    std::unique_ptr<Engine> e;

    void SetUp() override {
        files.Write("config/am.json", R"({"levels": [], "mainCharacters": [{}, {}, {}]})");
        files.Write("scenes/S.json", R"({"objects": [{"name": "Data", "components": [
            {"type": "DataManager", "assetManager": "config/am.json"}]}]})");
    }
    // Starts a fresh engine on the same data folder, with `stored` as USERDATA first.
    DataManager& Boot(const std::string* stored = nullptr, std::function<void(Settings&)> pre = {}) {
        e.reset();
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        PlatformConfig pc;
        pc.dataDir = files.root + "/data";
        auto& p = EnablePlatform(*e, pc);
        if (stored) p.settings().SetString("USERDATA", *stored);
        if (pre) pre(p.settings());
        SetUpGame(*e);
        e->scenes().LoadSceneNow("S");
        return *DataManager::Instance();
    }
    Settings& settings() { return e->GetSystem<Platform>()->settings(); }
    Json Stored() { return Json::parse(settings().GetString("USERDATA")); }
};

}  // namespace

TEST_F(Store, FreshRecordIsSeededAndWrittenAtOnce) {
    Boot();
    Json j = Stored();
    const char* order[] = {"Gold", "CurrentLevel", "isTutorLevel", "freezeItems", "disableTraps", "bombItems",
                           "hints", "invisibleBoxes", "CurrentItemProcessId", "currentImgID", "CurrentSkinId",
                           "UnlockedSkinIds", "CanUnlockSkinIds", "CurrentSkinProcessId", "CurrentSkinProcess",
                           "isPlaying", "lostTime"};
    size_t i = 0;
    for (auto& [k, v] : j.items()) EXPECT_EQ(k, order[i++]) << "keys are written in declared order";
    EXPECT_EQ(i, 17u);
    EXPECT_EQ(j["isTutorLevel"], true);
    EXPECT_EQ(j["UnlockedSkinIds"], Json::parse("[0]"));
    EXPECT_EQ(j["CanUnlockSkinIds"], Json::parse("[1,2,3,4,5]"));
    EXPECT_EQ(j["CurrentSkinProcessId"], 1);
    EXPECT_EQ(j["isPlaying"], false);
}

TEST_F(Store, StoredRecordsLoadAsTheyAre) {
    // Non-empty unlocked list: loaded unchanged and not rewritten.
    std::string kept = R"({"Gold": 7, "UnlockedSkinIds": [2], "CanUnlockSkinIds": [4], "CurrentSkinId": 2})";
    DataManager& d = Boot(&kept);
    EXPECT_EQ(d.userData->Gold, 7);
    EXPECT_EQ(settings().GetString("USERDATA"), kept);
    EXPECT_EQ(d.userData->isTutorLevel, true) << "a missing key takes its fresh value";

    // Empty unlocked list with skin 3: [3] and 1..5 appended to what was there.
    std::string seeded = R"({"CurrentSkinId": 3, "UnlockedSkinIds": [], "CanUnlockSkinIds": [3]})";
    DataManager& d2 = Boot(&seeded);
    EXPECT_EQ(d2.userData->UnlockedSkinIds, (std::vector<int>{3}));
    EXPECT_EQ(d2.userData->CanUnlockSkinIds, (std::vector<int>{3, 1, 2, 3, 4, 5}));
}

TEST_F(Store, UnreadableTextIsKeptAsideAndAFreshRecordStarts) {
    std::string broken = "{\"Gold\": 12, oops";
    DataManager& d = Boot(&broken);
    EXPECT_EQ(d.userData->Gold, 0);
    EXPECT_EQ(settings().GetString(DataManager::kCorruptKey), broken);
    EXPECT_EQ(Stored()["UnlockedSkinIds"], Json::parse("[0]"));
    bool warned = false;
    for (auto& l : e->log.lines()) warned |= l.find("USERDATA.corrupt") != std::string::npos;
    EXPECT_TRUE(warned);

    // One field of the wrong type keeps its fresh value; the rest is read.
    std::string typed = R"({"Gold": "lots", "CurrentLevel": 2, "UnlockedSkinIds": [0]})";
    DataManager& d2 = Boot(&typed);
    EXPECT_EQ(d2.userData->Gold, 0);
    EXPECT_EQ(d2.userData->CurrentLevel, 2);
    EXPECT_EQ(settings().GetString(DataManager::kCorruptKey), typed);
}

TEST_F(Store, OperationsAndTheirSaves) {
    DataManager& d = Boot();
    std::vector<int> told;
    d.UpdateGoldCallback.Add(this, [&](int g) { told.push_back(g); });
    d.AddGold(500);
    d.AddGold(-500);
    EXPECT_EQ(told, (std::vector<int>{500, 0}));
    EXPECT_EQ(Stored()["Gold"], 0);

    d.AddItem({UsingItemType::hint, 2});
    EXPECT_EQ(d.userData->hints, 2);
    d.userData->lostTime = 9;  // a direct change reaches storage with the next save
    d.AddItem({UsingItemType(7), 5});
    EXPECT_EQ(Stored()["lostTime"], 9) << "an unknown item type still saves";
    EXPECT_EQ(Stored()["hints"], 2);

    d.UnlockSkinId(4, false);
    EXPECT_EQ(d.userData->UnlockedSkinIds, (std::vector<int>{0, 4}));
    EXPECT_EQ(d.userData->CanUnlockSkinIds, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(d.userData->CurrentSkinId, 0);
    d.UnlockSkinId(4, true);
    EXPECT_EQ(d.userData->CurrentSkinId, 0) << "a second unlock does nothing";
    EXPECT_TRUE(d.HasSkins()) << "3 skins - 1 >= CurrentSkinProcessId 1";

    // Level-up clamps at the last map; with no maps at all it stays at 0, never -1.
    d.userData->CurrentLevel = 0;
    d.UserLevelUp();
    EXPECT_EQ(d.userData->CurrentLevel, 0);
    EXPECT_EQ(Stored()["CurrentLevel"], 0);
}

TEST_F(Store, SettingsAndQuit) {
    DataManager& d = Boot(nullptr, [](Settings& s) { s.SetInt("SOUND", 2); });
    EXPECT_FALSE(d.IsSoundOn()) << "any value but 1 is off";
    EXPECT_TRUE(d.IsMusicOn()) << "absent is on";
    d.TurnSound();
    EXPECT_EQ(settings().GetInt("SOUND", -1), 1);
    d.TurnMusic();
    EXPECT_EQ(settings().GetInt("MUSIC", -1), 0);

    d.userData->isPlaying = true;
    e->NotifyQuit();
    EXPECT_EQ(Stored()["isPlaying"], false);
    d.userData->Gold = 33;
    e->NotifyBackground();
    EXPECT_EQ(Stored()["Gold"], 33) << "going to the background saves the record";
}

TEST_F(Store, LevelUpStopsAtTheLastOfTwentyMapsAndStillSaves) {
    files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [{"type": "MapElement"}]}})");
    std::string levels;
    for (int i = 0; i < 20; ++i) levels += std::string(i ? ", " : "") + "\"maps/m.json\"";
    files.Write("config/am.json", R"({"levels": [)" + levels + R"(], "mainCharacters": [{}]})");
    struct Case { int from, to; };
    for (const Case& c : {Case{0, 1}, Case{18, 19}, Case{19, 19}}) {
        DataManager& d = Boot();
        ASSERT_EQ(d.assetManager->levels.size(), 20u);
        d.userData->CurrentLevel = c.from;
        d.userData->lostTime = 40 + c.from;  // only a save carries this to storage
        d.UserLevelUp();
        EXPECT_EQ(d.userData->CurrentLevel, c.to) << "from " << c.from;
        EXPECT_EQ(Stored()["CurrentLevel"], c.to) << "from " << c.from;
        EXPECT_EQ(Stored()["lostTime"], 40 + c.from) << "level-up saves even when it stays";
    }
}
