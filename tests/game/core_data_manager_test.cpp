// The player data store: fresh records, seeding, saving, settings and bad stored text.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "game/core/data_manager.h"
#include "game/game.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Within one test each Boot opens the same data folder, so what one boot saves the next one finds.
// settings() and Stored() read through the engine of the latest Boot, so Boot has to come before
// either of them.
struct Store : ::testing::Test {
    test::TempAssets files;  // also the data folder
    // Owns everything a booted DataManager lives in. The next Boot replaces it, so a DataManager
    // reference is good only until then.
    std::unique_ptr<Engine> e;

    // Six skins make the ids 0 to 5 valid, which the seeding tests count on. The empty level list
    // is what the level-up check without maps needs. A test that wants another configuration
    // overwrites config/am.json before it calls Boot.
    void SetUp() override {
        files.Write("config/am.json", R"({"levels": [], "mainCharacters": [{}, {}, {}, {}, {}, {}]})");
        files.Write("scenes/S.json", R"({"objects": [{"name": "Data", "components": [
            {"type": "DataManager", "assetManager": "config/am.json"}]}]})");
    }
    // Starts a fresh engine on the same data folder, with `stored` as USERDATA first.
    DataManager& Boot(const std::string* stored = nullptr, std::function<void(Settings&)> pre = {}) {
        // Destroys the old engine first. Assigning the new one alone would build it while the old
        // one was still alive on the same data folder.
        e.reset();
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        PlatformConfig pc;
        pc.dataDir = files.root + "/data";
        auto& p = EnablePlatform(*e, pc);
        // Planted before the scene loads, because loading the scene is what brings up the
        // DataManager that reads it. With a null `stored`, whatever the previous boot saved stays
        // in place.
        if (stored) p.settings().SetString("USERDATA", *stored);
        // Runs after USERDATA is planted, so it can replace that value as well as set other keys.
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
                           "isPlaying", "lostTime", "freeSkinWins", "LevelStars"};
    size_t i = 0;
    for (auto& [k, v] : j.items()) {
        ASSERT_LT(i, std::size(order)) << "an unexpected key " << k;
        EXPECT_EQ(k, order[i++]) << "keys are written in declared order";
    }
    EXPECT_EQ(i, std::size(order));
    EXPECT_EQ(j["LevelStars"], Json::array()) << "a fresh record has won no stars";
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

    // Empty unlocked list with skin 3: [3], and every other configured skin can be
    // unlocked, after what was there; the owned one is not among them.
    std::string seeded = R"({"CurrentSkinId": 3, "UnlockedSkinIds": [], "CanUnlockSkinIds": [5, 3]})";
    DataManager& d2 = Boot(&seeded);
    EXPECT_EQ(d2.userData->UnlockedSkinIds, (std::vector<int>{3}));
    EXPECT_EQ(d2.userData->CanUnlockSkinIds, (std::vector<int>{5, 0, 1, 2, 4}));

    // The unlockable skins of a first run are the configuration's: two skins, one to unlock.
    files.Write("config/am.json", R"({"levels": [], "mainCharacters": [{}, {}]})");
    DataManager& d3 = Boot(nullptr, [](Settings& s) { s.DeleteKey("USERDATA"); });
    EXPECT_EQ(d3.userData->CanUnlockSkinIds, (std::vector<int>{1}));
}

// The skin lists are checked against the configuration at load: ids it does not have,
// repeats, and unlockable skins already owned are dropped, said with the file and the
// field, and saved. A purchase never takes gold for a skin it cannot grant, and one
// that can be granted is one write.
TEST_F(Store, SkinListsAreCheckedAndPurchasesAreWhole) {
    struct Case {
        const char* record;
        std::vector<int> owned, can;
        std::vector<const char*> said;
    } cases[] = {
        {R"({"Gold": 1000, "UnlockedSkinIds": [0, 2], "CanUnlockSkinIds": [1, 2, 3]})", {0, 2}, {1, 3},
         {"field \"CanUnlockSkinIds\": dropped 2 "}},
        {R"({"Gold": 1000, "UnlockedSkinIds": [0, 9, 0], "CanUnlockSkinIds": [1, -1, 6, 1]})", {0}, {1},
         {"field \"UnlockedSkinIds\": dropped 9, 0 ", "field \"CanUnlockSkinIds\": dropped -1, 6, 1 "}},
        {R"({"Gold": 1000, "UnlockedSkinIds": [0, 1], "CanUnlockSkinIds": [1]})", {0, 1}, {},
         {"field \"CanUnlockSkinIds\": dropped 1 "}},
        {R"({"Gold": 1000, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [4]})", {0}, {4}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        std::string stored = c.record;
        DataManager& d = Boot(&stored);
        EXPECT_EQ(d.userData->UnlockedSkinIds, c.owned);
        EXPECT_EQ(d.userData->CanUnlockSkinIds, c.can);
        if (c.said.empty()) EXPECT_EQ(settings().GetString("USERDATA"), stored) << "a sound record is not rewritten";
        else EXPECT_EQ(Stored()["CanUnlockSkinIds"], Json(c.can)) << "saved mended";
        for (const char* said : c.said) {
            bool found = false;
            for (auto& l : e->log.lines())
                found |= l.find(settings().path()) != std::string::npos && l.find(said) != std::string::npos &&
                         l.find("config/am.json") != std::string::npos;
            EXPECT_TRUE(found) << said;
        }
        // Owned, unconfigured or not unlockable: refused, nothing spent.
        for (int id : {0, 6, -1, 2}) {
            if (std::find(c.can.begin(), c.can.end(), id) != c.can.end()) continue;
            EXPECT_FALSE(d.PurchaseSkin(id, 500)) << id;
        }
        EXPECT_EQ(d.userData->Gold, 1000);
        if (c.can.empty()) continue;
        int id = c.can.front();
        uint64_t commits = settings().commits();
        EXPECT_FALSE(d.PurchaseSkin(id, 1001)) << "short of gold";
        ASSERT_TRUE(d.PurchaseSkin(id, 500));
        EXPECT_EQ(settings().commits(), commits + 1) << "the gold, the lists and the worn skin in one write";
        Json j = Stored();
        EXPECT_EQ(j["Gold"], 500);
        EXPECT_EQ(j["CurrentSkinId"], id);
        EXPECT_EQ(j["UnlockedSkinIds"].back(), id);
        EXPECT_EQ(std::count(j["CanUnlockSkinIds"].begin(), j["CanUnlockSkinIds"].end(), Json(id)), 0);
    }
}

// A damaged record whose copy cannot be stored is never written over: saves wait until
// the copy is in, and the player is told progress is not saved.
TEST_F(Store, ADamagedRecordIsNotOverwrittenUntilItsCopyIsStored) {
    std::string broken = "{\"Gold\": 77, oops";
    auto refuseCopies = [](Settings& s) {
        sqlite3* db = nullptr;
        sqlite3_open(s.path().c_str(), &db);
        sqlite3_exec(db, "CREATE TRIGGER no_copy BEFORE INSERT ON prefs WHEN NEW.key LIKE 'USERDATA.corrupt%' "
                         "BEGIN SELECT RAISE(ABORT, 'no room for a copy'); END;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    DataManager& d = Boot(&broken, refuseCopies);
    d.AddGold(10);
    EXPECT_EQ(settings().GetString("USERDATA"), broken) << "left as it was";
    EXPECT_FALSE(settings().HasKey(DataManager::kCorruptKey));
    EXPECT_NE(d.saveProblem(), "");
    bool said = false;
    for (auto& l : e->log.lines()) said |= l.find("a copy could not be kept") != std::string::npos;
    EXPECT_TRUE(said);

    // Once the copy can be stored, the next save stores it first, then the record.
    sqlite3* db = nullptr;
    sqlite3_open(settings().path().c_str(), &db);
    sqlite3_exec(db, "DROP TRIGGER no_copy;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    d.AddGold(5);
    EXPECT_EQ(settings().GetString(DataManager::kCorruptKey), broken);
    EXPECT_EQ(Stored()["Gold"], 15);
    EXPECT_EQ(d.saveProblem(), "");
}

TEST_F(Store, UnreadableTextIsKeptAsideAndAFreshRecordStarts) {
    // A NUL and garbage after a whole record is trailing garbage like any other.
    for (std::string trailing : {std::string("{\"Gold\": 12} junk"), std::string("{\"Gold\": 12}\0junk", 17)}) {
        std::filesystem::remove_all(files.root + "/data");
        DataManager& d = Boot(&trailing);
        EXPECT_EQ(d.userData->Gold, 0);
        EXPECT_EQ(settings().GetString(DataManager::kCorruptKey), trailing);
    }
    std::filesystem::remove_all(files.root + "/data");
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
    EXPECT_EQ(settings().GetString(DataManager::CorruptKey(2)), typed) << "beside the first copy";
    EXPECT_EQ(settings().GetString(DataManager::kCorruptKey), broken) << "which stays";
}

// Values that are not text (another tool wrote them, or a damaged copy did) are kept
// aside as they are, with a line naming the file and what was found; play starts afresh.
TEST_F(Store, StoredValuesOfOtherKindsAreKeptAsTheyAre) {
    using Kind = Settings::Value::Kind;
    struct Case {
        const char* name;
        // The blob's length of 14 is given because a string built from the plain literal would end
        // at the zero byte. It covers 11 characters of JSON, the bytes 0 and 1, and the literal's
        // closing zero.
        Settings::Value value;
        const char* said;
    } cases[] = {
        {"a blob", {Kind::Blob, 0, 0, std::string("{\"Gold\": 9}\0\x01", 14)}, "stored as a blob"},
        {"an integer", {Kind::Integer, 42, 0, {}}, "stored as an integer"},
        {"a real", {Kind::Real, 0, 2.5, {}}, "stored as a real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the copy kept by the previous case, so that each case finds the first slot,
        // kCorruptKey, free.
        std::filesystem::remove_all(files.root + "/data");
        // Planted through `pre`, since the `stored` argument can only write text.
        DataManager& d = Boot(nullptr, [&](Settings& s) { s.Set("USERDATA", c.value); });
        EXPECT_EQ(d.userData->Gold, 0);
        EXPECT_EQ(Stored()["UnlockedSkinIds"], Json::parse("[0]")) << "a fresh record is written";
        Settings::Value kept = settings().Get(DataManager::kCorruptKey);
        // Kind and contents are compared field by field, so a copy turned into text on its way to
        // the slot would fail.
        EXPECT_EQ(kept.kind, c.value.kind);
        EXPECT_EQ(kept.integer, c.value.integer);
        EXPECT_EQ(kept.real, c.value.real);
        EXPECT_EQ(kept.bytes, c.value.bytes);
        bool said = false;
        // One single line has to name the settings file, the kind found and the key of the copy.
        // The three spread over several lines do not count.
        for (auto& l : e->log.lines())
            said |= l.find(settings().path()) != std::string::npos && l.find(c.said) != std::string::npos &&
                    l.find(DataManager::kCorruptKey) != std::string::npos;
        EXPECT_TRUE(said);
    }
}

// Every damaged load keeps its copy; past the bound the oldest goes, the newest is last.
TEST_F(Store, EachDamagedCopyIsKeptNewestLast) {
    const int n = DataManager::kKeptCorruptCopies;
    // Makes three copies more than there are slots, so the first three have to drop out.
    for (int i = 1; i <= n + 3; ++i) {
        std::string broken = "damaged " + std::to_string(i);
        // Overwrites the fresh record that the previous boot saved, so every round starts from
        // damaged text while the kept copies pile up in the same folder.
        Boot(&broken);
    }
    // After n + 3 rounds slot k holds text k + 3: slot 1 has "damaged 4" and slot n has "damaged
    // n+3", the newest.
    for (int k = 1; k <= n; ++k)
        EXPECT_EQ(settings().GetString(DataManager::CorruptKey(k)), "damaged " + std::to_string(k + 3)) << k;
    EXPECT_FALSE(settings().HasKey(DataManager::CorruptKey(n + 1)));
}

// Settings are read by their value: absent and 1 are on ("1" and 1.0 too); everything
// else, the text "0" included, is off. A toggle then writes a clean integer.
TEST_F(Store, SettingsAreReadByTheirValue) {
    using Kind = Settings::Value::Kind;
    struct Case {
        const char* name;
        Settings::Value value;
        bool on;
    } cases[] = {
        {"absent", {}, true},
        {"integer 1", {Kind::Integer, 1, 0, {}}, true},
        {"integer 0", {Kind::Integer, 0, 0, {}}, false},
        {"integer 2", {Kind::Integer, 2, 0, {}}, false},
        {"text 1", {Kind::Text, 0, 0, "1"}, true},
        {"text 0", {Kind::Text, 0, 0, "0"}, false},
        {"text off", {Kind::Text, 0, 0, "off"}, false},
        {"real 1", {Kind::Real, 0, 1.0, {}}, true},
        {"real 0", {Kind::Real, 0, 0.0, {}}, false},
        {"blob", {Kind::Blob, 0, 0, "1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager& d = Boot(nullptr, [&](Settings& s) {
            // The toggle in the previous case left an integer under this key. Deleting it keeps
            // "absent" truly absent wherever it stands in the list.
            s.DeleteKey("SOUND");
            if (c.value.kind != Kind::Absent) s.Set("SOUND", c.value);
        });
        EXPECT_EQ(d.IsSoundOn(), c.on);
        d.TurnSound();
        // The toggle goes by the state as read, not by the stored number: integer 2 reads as off,
        // so it becomes 1. The default of -1 would show a key that was not written.
        EXPECT_EQ(settings().GetInt("SOUND", -1), c.on ? 0 : 1);
        EXPECT_EQ(d.IsSoundOn(), !c.on);
    }
}

// A level or skin that the configuration does not have is mended in the record, said
// with the file and field, and saved.
TEST_F(Store, RecordValuesOutsideTheConfigurationAreMendedAndSaved) {
    files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [{"type": "MapElement"}]}})");
    files.Write("templates/p.json", R"({"object": {"name": "Player", "components": [{"type": "Character"}]}})");
    // Three levels and two skins, so the valid indexes are 0 to 2 and 0 to 1. The same map can
    // serve for all three because only their number matters here.
    files.Write("config/am.json", R"({"levels": ["maps/m.json", "maps/m.json", "maps/m.json"],
        "players": "templates/p.json", "mainCharacters": [{}, {}]})");
    // level and skin are the values expected after the load. Level 99 is held to the last index,
    // 2, and -3 to 0, but skin 7 falls back to 0 and not to the last skin. A null `said` marks a
    // record that needs no mending.
    struct Case {
        const char* record;
        int level, skin;
        const char* said;
    } cases[] = {
        {R"({"CurrentLevel": 99, "UnlockedSkinIds": [0]})", 2, 0, "field \"CurrentLevel\": 99 is outside the 3 levels"},
        {R"({"CurrentLevel": -3, "UnlockedSkinIds": [0]})", 0, 0, "field \"CurrentLevel\": -3 is outside the 3 levels"},
        {R"({"CurrentSkinId": 7, "UnlockedSkinIds": [0, 7]})", 0, 0, "field \"CurrentSkinId\": 7 is past the 2 skins"},
        {R"({"CurrentLevel": 2, "CurrentSkinId": 1, "UnlockedSkinIds": [0, 1]})", 2, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        std::string stored = c.record;
        DataManager& d = Boot(&stored);
        EXPECT_EQ(d.userData->CurrentLevel, c.level);
        EXPECT_EQ(d.userData->CurrentSkinId, c.skin);
        if (!c.said) {
            EXPECT_EQ(settings().GetString("USERDATA"), stored) << "a sound record is not rewritten";
            continue;
        }
        // Read from storage without any save by the test, so the load itself has to write the
        // mended record.
        EXPECT_EQ(Stored()["CurrentLevel"], c.level) << "saved mended";
        EXPECT_EQ(Stored()["CurrentSkinId"], c.skin);
        bool said = false;
        for (auto& l : e->log.lines())
            said |= l.find(settings().path()) != std::string::npos && l.find(c.said) != std::string::npos;
        EXPECT_TRUE(said);
    }
}

TEST_F(Store, OperationsAndTheirSaves) {
    DataManager& d = Boot();
    std::vector<int> told;
    d.UpdateGoldCallback.Add(this, [&](int g) { told.push_back(g); });
    d.AddGold(500);
    d.AddGold(-500);
    // Listeners get the new total and not the change: 500 after the first call, 0 after the
    // second.
    EXPECT_EQ(told, (std::vector<int>{500, 0}));
    EXPECT_EQ(Stored()["Gold"], 0);

    d.AddItem({UsingItemType::hint, 2});
    EXPECT_EQ(d.userData->hints, 2);
    d.userData->lostTime = 9;  // a direct change reaches storage with the next save
    // 7 matches no item type. The hints of 2 checked below show that the amount of 5 was not added
    // there.
    d.AddItem({UsingItemType(7), 5});
    EXPECT_EQ(Stored()["lostTime"], 9) << "an unknown item type still saves";
    EXPECT_EQ(Stored()["hints"], 2);

    // With false the skin is unlocked but not put on: 4 moves from one list to the other and the
    // current skin stays 0.
    d.UnlockSkinId(4, false);
    EXPECT_EQ(d.userData->UnlockedSkinIds, (std::vector<int>{0, 4}));
    EXPECT_EQ(d.userData->CanUnlockSkinIds, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(d.userData->CurrentSkinId, 0);
    // With true this call would put on skin 4, but the skin is already unlocked, so the call ends
    // before it gets that far.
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

    // Set in memory only. A quit that saved the record unchanged would store true.
    d.userData->isPlaying = true;
    e->NotifyQuit();
    EXPECT_EQ(Stored()["isPlaying"], false);
    d.userData->Gold = 33;
    // The 33 was assigned directly, so only the save made by this notification can bring it to
    // storage.
    e->NotifyBackground();
    EXPECT_EQ(Stored()["Gold"], 33) << "going to the background saves the record";
}

TEST_F(Store, LevelUpStopsAtTheLastOfTwentyMapsAndStillSaves) {
    files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [{"type": "MapElement"}]}})");
    std::string levels;
    for (int i = 0; i < 20; ++i) levels += std::string(i ? ", " : "") + "\"maps/m.json\"";
    files.Write("templates/p.json", R"({"object": {"name": "Player", "components": [{"type": "Character"}]}})");
    files.Write("config/am.json", R"({"levels": [)" + levels + R"(], "players": "templates/p.json", "mainCharacters": [{}]})");
    struct Case { int from, to; };
    // With 20 maps the last index is 19: 18 still moves up to it, and 19 stays where it is.
    for (const Case& c : {Case{0, 1}, Case{18, 19}, Case{19, 19}}) {
        // Loads the record that the previous case saved, so level and lostTime are both set again
        // below.
        DataManager& d = Boot();
        ASSERT_EQ(d.assetManager->levels.size(), 20u);
        d.userData->CurrentLevel = c.from;
        // The value differs from case to case (40, 58, 59), so one left in storage by an earlier
        // case cannot pass for a new save.
        d.userData->lostTime = 40 + c.from;  // only a save carries this to storage
        d.UserLevelUp();
        EXPECT_EQ(d.userData->CurrentLevel, c.to) << "from " << c.from;
        EXPECT_EQ(Stored()["CurrentLevel"], c.to) << "from " << c.from;
        EXPECT_EQ(Stored()["lostTime"], 40 + c.from) << "level-up saves even when it stays";
    }
}

// On a store that can only be read, a setting toggle does not stay, and the player is
// told why; so is every save that cannot land.
TEST_F(Store, AReadOnlyStoreSaysWhyNothingStays) {
    DataManager& first = Boot();
    EXPECT_EQ(first.saveProblem(), "");
    EXPECT_EQ(first.settingProblem(), "");
    std::string lock = files.root + "/data/prefs.lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);  // a lock that cannot be taken: read only
    DataManager& d = Boot();
    EXPECT_NE(d.saveProblem().find("lock"), std::string::npos) << d.saveProblem();
    EXPECT_TRUE(d.IsSoundOn());
    d.TurnSound();
    EXPECT_TRUE(d.IsSoundOn()) << "the toggle does not stay";
    EXPECT_NE(d.settingProblem().find("Settings are not kept"), std::string::npos) << d.settingProblem();
    e->RunSeconds(4.5f);
    EXPECT_EQ(d.settingProblem(), "") << "said for a few seconds";
    std::filesystem::remove(lock);
}

namespace {
// Twelve levels of one map, for stars and replays.
void TwelveLevels(test::TempAssets& files) {
    files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [{"type": "MapElement"}]}})");
    std::string levels;
    for (int i = 0; i < 12; ++i) levels += std::string(i ? ", " : "") + "\"maps/m.json\"";
    files.Write("templates/p.json", R"({"object": {"name": "Player", "components": [{"type": "Character"}]}})");
    files.Write("config/am.json", R"({"levels": [)" + levels +
                                      R"(], "players": "templates/p.json", "mainCharacters": [{}, {}, {}, {}, {}, {}]})");
}
}  // namespace

TEST_F(Store, StarsOnlyRiseAndARecordWithoutThemReadsAsNone) {
    TwelveLevels(files);
    // A record written before stars were kept: loads as it is, with none anywhere.
    std::string old = R"({"Gold": 120, "CurrentLevel": 6, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [1]})";
    DataManager& d = Boot(&old);
    EXPECT_EQ(settings().GetString("USERDATA"), old) << "an old record is not rewritten at start-up";
    EXPECT_EQ(d.userData->CurrentLevel, 6);
    for (int level : {-1, 0, 6, 11, 12}) EXPECT_EQ(d.StarsOf(level), 0) << "level " << level;

    struct Step { int level, stars, stored; };
    for (const Step& s : {Step{3, 2, 2}, Step{3, 1, 2}, Step{3, 3, 3}, Step{3, 0, 3}, Step{0, 1, 1}, Step{11, 3, 3},
                          Step{12, 3, 0}, Step{-1, 3, 0}}) {
        d.RaiseStars(s.level, s.stars);
        EXPECT_EQ(d.StarsOf(s.level), s.stored) << "level " << s.level << " given " << s.stars;
    }
    EXPECT_EQ(Stored()["LevelStars"], Json::parse("[1, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3]"));
    EXPECT_EQ(Stored()["Gold"], 120) << "the rest of the record is kept";

    // After a restart the stars are read back; a damaged entry reads within 0 to 3.
    DataManager& again = Boot();
    EXPECT_EQ(again.StarsOf(3), 3);
    EXPECT_EQ(again.StarsOf(11), 3);
    std::string odd = R"({"UnlockedSkinIds": [0], "LevelStars": [7, -2]})";
    DataManager& odder = Boot(&odd);
    EXPECT_EQ(odder.StarsOf(0), 3);
    EXPECT_EQ(odder.StarsOf(1), 0);
}

TEST_F(Store, AReplayNeverLowersTheLevelReached) {
    TwelveLevels(files);
    DataManager& d = Boot();
    d.userData->CurrentLevel = 9;
    struct Case { int pick; bool replay; int playing; int after; };
    for (const Case& c : {Case{1, true, 1, 9}, Case{0, true, 0, 9}, Case{8, true, 8, 9}, Case{9, false, 9, 10},
                          Case{11, false, 10, 11}}) {
        d.PlayLevel(c.pick);
        EXPECT_EQ(d.IsReplaying(), c.replay) << "picked " << c.pick;
        EXPECT_EQ(d.PlayingLevel(), c.playing) << "picked " << c.pick;
        // Winning it: the win panel levels up.
        d.UserLevelUp();
        EXPECT_EQ(d.userData->CurrentLevel, c.after) << "picked " << c.pick;
        EXPECT_EQ(Stored()["CurrentLevel"], c.after) << "picked " << c.pick;
        EXPECT_FALSE(d.IsReplaying()) << "a won replay is over";
    }
    // A replay is this run's alone: a restart plays the level reached.
    d.PlayLevel(2);
    DataManager& again = Boot();
    EXPECT_EQ(again.PlayingLevel(), 11);
    EXPECT_FALSE(again.IsReplaying());
}
