// The skin screen of the shipped level scene: the grid on a first run, buying and the
// free unlock, wearing an owned skin by touching its cell, and gold never spent on an
// unlock that cannot happen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_system.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/elements/items_manager.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"
#include "game/ui/gui_manager.h"
#include "game/screens.h"
#include "game/ui/skin_screen.h"
#include "support/game_level.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

struct SkinGrid : ::testing::Test {
    test::TempAssets data;  // only the save lives here; the assets are the shipped ones
    std::unique_ptr<Engine> e;

    // The shipped level scene on this stored record ("" for a first run).
    void Boot(const std::string& record) {
        e.reset();
        e = std::make_unique<Engine>(test::QuietDef());
        PlatformConfig pc;
        pc.dataDir = data.root + "/data";
        pc.network = NetworkMode::Reachable;
        Platform& p = EnablePlatform(*e, pc);
        if (!record.empty()) p.settings().SetString("USERDATA", record);
        EnablePhysics(*e);
        EnableAudio(*e, true);
        EnableUi(*e);
        SetUpGame(*e);
        e->scenes().LoadSceneNow("Level 1");
        e->RunFrames(2);
    }
    DataManager::UserData& user() { return *DataManager::Instance()->userData; }
    SkinScreen& screen() { return *GuiManager::Instance()->skinScreen; }
    void Press(const std::string& handler) { ASSERT_TRUE(test::PressButton(*e, handler)); }
    void Open() {
        Press("OnSkinScreen");
        e->Step();
        ASSERT_EQ(screen().skinItems.size(), 9u);
    }
    SkinItem& Cell(int i) { return *screen().skinItems[size_t(i)]; }
    // A finger down and up on the middle of cell i.
    void Touch(int i) {
        Vec2 c = RectOf(Cell(i)).ScreenCenter();
        e->input.Feed(true, c);
        e->Step();
        e->input.Feed(false, c);
        e->Step();
    }
    // The record as stored, not as held in memory.
    Json Stored() { return Json::parse(e->GetSystem<Platform>()->settings().GetString("USERDATA")); }
    Json Worn() {
        Character* c = GameplayManager::CurrentPlayer();
        ItemsManager* items = c->itemsManager.get();
        Object* acc = items->accessory();
        return {GameplayManager::Instance()->mapSpawner()->wornSkinId(), items->bodySkinned[0]->sharedMaterial()->path,
                acc ? Json(acc->name) : Json(nullptr)};
    }
    int PressableCells() {
        int n = 0;
        for (auto& b : e->GetSystem<UiSystem>()->ActiveButtons()) n += b.button->Calls("OnClick_Btn");
        return n;
    }
};

using Look = SkinItem::Look;

TEST_F(SkinGrid, FirstRunShowsTheWornSkinFiveLocksAndThreeEmptyCells) {
    Boot("");
    Open();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        SkinItem& c = Cell(i);
        EXPECT_EQ(c.this_id, i);
        Look want = i == 0 ? Look::Worn : i <= 5 ? Look::Locked : Look::Hidden;
        EXPECT_EQ(c.look(), want);
        EXPECT_EQ(c.unlocked->activeSelf(), want != Look::Hidden);
        EXPECT_EQ(c.btn->raycastTarget, want != Look::Hidden);
        if (want == Look::Hidden) continue;
        EXPECT_EQ(c.selected->activeSelf(), want == Look::Worn);
        EXPECT_EQ(c.unselected->activeSelf(), want != Look::Worn);
        EXPECT_EQ(c.videolock->activeSelf(), want == Look::Locked);
        EXPECT_FLOAT_EQ(c.icon->color.a, want == Look::Locked ? 0.5f : 1.0f);
        EXPECT_EQ(c.icon->sprite.path, "ui/sprites/skin_" + std::to_string(i) + ".png");
        // Fitted into the cell's box with its proportions kept.
        Vec2 s = RectOf(*c.icon).size();
        EXPECT_LE(s.x, c.iconSize.x + 0.01f);
        EXPECT_LE(s.y, c.iconSize.y + 0.01f);
    }
    EXPECT_EQ(PressableCells(), 6);  // the three empty cells take no touches
    EXPECT_EQ(screen().icon->sprite.path, "ui/sprites/skin_0.png");
    Vec2 preview = RectOf(*screen().icon).size();
    EXPECT_NEAR(std::max(preview.x, preview.y), 400, 0.01f);  // the 512-pixel icon shrunk to the box
}

// The pick's length as the shipped screen has it, and a little more to land.
float PickTime(SkinScreen& s) { return s.pickSeconds + 0.5f; }

bool Pressable(Engine& e, const std::string& handler) {
    for (auto& h : ActiveButtonHandlers(e))
        if (h == handler) return true;
    return false;
}

TEST_F(SkinGrid, BuyingNeedsFiveHundredGoldAndThePickLandsOnTheSkinItUnlocked) {
    Boot(R"({"Gold": 499, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [1, 2, 3, 4, 5]})");
    Open();
    std::string before = e->GetSystem<Platform>()->settings().GetString("USERDATA");
    // Too little gold: the button is dimmed, says why and takes no touch.
    EXPECT_FALSE(Pressable(*e, "OnClick_Buy"));
    EXPECT_TRUE(screen().buyReason->object().activeSelf());
    EXPECT_EQ(screen().buyReason->text, "Not enough gold");
    EXPECT_LT(screen().buyButton->GetComponent<Image>()->color.a, 1.0f);
    screen().OnClick_Buy();  // even called directly, nothing happens
    e->RunSeconds(0.3f);
    EXPECT_EQ(screen().picking(), -1);
    EXPECT_EQ(user().Gold, 499);
    EXPECT_EQ(e->GetSystem<Platform>()->settings().GetString("USERDATA"), before);

    // With 500 the gold and the skin are kept at once; the grid and the preview show the
    // skin only once the pick has landed on its cell. The last unlockable skin (5) is
    // never the one drawn while others remain.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        e->random.Seed(seed);
        user().Gold = 500;
        user().UnlockedSkinIds = {0};
        user().CanUnlockSkinIds = {1, 2, 3, 4, 5};
        user().CurrentSkinId = 0;
        screen().Refesh();
        e->Step();
        EXPECT_TRUE(screen().buyReason->text.empty() || !screen().buyReason->object().activeSelf());
        uint64_t commits = e->GetSystem<Platform>()->settings().commits();
        Press("OnClick_Buy");  // two frames
        EXPECT_EQ(e->GetSystem<Platform>()->settings().commits(), commits + 1) << "one write for the whole purchase";
        EXPECT_EQ(Stored()["Gold"], 0);
        ASSERT_EQ(Stored()["UnlockedSkinIds"].size(), 2u) << "owned from the press";
        int got = Stored()["UnlockedSkinIds"][1];
        EXPECT_EQ(screen().lastUnlocked(), got);
        EXPECT_GE(got, 1);
        EXPECT_LE(got, 4);
        EXPECT_EQ(Stored()["CurrentSkinId"], got);
        EXPECT_EQ(screen().picking(), got);
        EXPECT_EQ(Cell(got).look(), Look::Locked) << "shown before the pick lands";
        EXPECT_EQ(screen().icon->sprite.path, "ui/sprites/skin_0.png");
        EXPECT_FALSE(Pressable(*e, "OnClick_Buy")) << "one pick at a time";
        e->RunSeconds(screen().pickSeconds + 0.1f);
        EXPECT_TRUE(Cell(got).pickMark->activeSelf()) << "the pick stops on the skin unlocked";
        for (int i = 1; i <= 5; ++i) {
            if (i != got) {
                EXPECT_FALSE(Cell(i).pickMark->activeSelf()) << i;
            }
        }
        e->RunSeconds(0.5f);
        EXPECT_EQ(screen().picking(), -1);
        EXPECT_FALSE(Cell(got).pickMark->activeSelf());
        EXPECT_EQ(Cell(got).look(), Look::Worn);
        EXPECT_EQ(Cell(0).look(), Look::Owned);
        EXPECT_EQ(Worn()[0], got);
        EXPECT_EQ(screen().icon->sprite.path, "ui/sprites/skin_" + std::to_string(got) + ".png");
    }
}

TEST_F(SkinGrid, TheFreeUnlockComesEveryFiveWinsAndTakesTheLastSkinWhenOnlyItIsLeft) {
    Boot(R"({"Gold": 40, "UnlockedSkinIds": [0, 1, 2, 3, 4], "CanUnlockSkinIds": [5], "freeSkinWins": 3})");
    Open();
    EXPECT_FALSE(Pressable(*e, "OnClick_AdsBuy")) << "three wins of five";
    EXPECT_EQ(screen().freeLabel->text, "WINS 3/5");
    EXPECT_EQ(screen().freeReason->text, "Win 2 more levels");
    DataManager::Instance()->UserLevelUp();
    DataManager::Instance()->UserLevelUp();
    EXPECT_EQ(user().freeSkinWins, 5);
    e->Step();
    EXPECT_EQ(screen().freeLabel->text, "FREE");
    EXPECT_FALSE(screen().freeReason->object().activeSelf());
    EXPECT_EQ(Worn(), Json::array({0, "materials/skin0_body.json", nullptr}));
    uint64_t commits = e->GetSystem<Platform>()->settings().commits();
    Press("OnClick_AdsBuy");
    EXPECT_EQ(e->GetSystem<Platform>()->settings().commits(), commits + 1) << "the wins and the skin in one write";
    EXPECT_EQ(Stored()["freeSkinWins"], 0);
    EXPECT_EQ(Stored()["CurrentSkinId"], 5);
    e->RunSeconds(PickTime(screen()));
    EXPECT_EQ(user().UnlockedSkinIds, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(user().CanUnlockSkinIds.empty());
    EXPECT_EQ(user().Gold, 40);
    EXPECT_EQ(Worn(), Json::array({5, "materials/skin5_body.json", "Crown"}));
    // Nothing left: both buttons are dimmed and say so.
    user().Gold = 5000;
    user().freeSkinWins = 9;
    e->Step();
    EXPECT_FALSE(Pressable(*e, "OnClick_AdsBuy"));
    EXPECT_FALSE(Pressable(*e, "OnClick_Buy"));
    EXPECT_EQ(screen().buyReason->text, "All skins owned");
    EXPECT_EQ(screen().freeReason->text, "All skins owned");
    screen().OnClick_AdsBuy();
    screen().OnClick_Buy();
    EXPECT_EQ(screen().picking(), -1) << "no pick when nothing is picked";
    EXPECT_EQ(user().Gold, 5000);
}

TEST_F(SkinGrid, TouchingAnOwnedCellWearsItAndALockedOrEmptyOneChangesNothing) {
    Boot(R"({"UnlockedSkinIds": [0, 2], "CanUnlockSkinIds": [1, 3], "CurrentSkinId": 0})");
    Open();
    Touch(2);
    EXPECT_EQ(user().CurrentSkinId, 2);
    EXPECT_EQ(Stored()["CurrentSkinId"], 2);
    EXPECT_EQ(Cell(2).look(), Look::Worn);
    EXPECT_EQ(Cell(0).look(), Look::Owned);
    EXPECT_EQ(Worn(), Json::array({2, "materials/skin2_body.json", "Sprout"}));
    EXPECT_EQ(screen().icon->sprite.path, "ui/sprites/skin_2.png");

    Touch(1);  // locked
    EXPECT_EQ(user().CurrentSkinId, 2);
    EXPECT_EQ(Cell(1).look(), Look::Locked);
    EXPECT_EQ(Worn()[0], 2);

    Vec2 empty = RectOf(Cell(7)).ScreenCenter();
    Button* under = e->GetSystem<UiSystem>()->ButtonAt(empty);
    EXPECT_TRUE(under == nullptr || !under->Calls("OnClick_Btn"));
    Touch(7);
    EXPECT_EQ(user().CurrentSkinId, 2);
    EXPECT_EQ(Stored()["UnlockedSkinIds"], Json::array({0, 2}));
}

TEST_F(SkinGrid, GoldIsNeverSpentOnAnUnlockThatCannotHappen) {
    // Two quick presses with one skin left: the second is refused.
    Boot(R"({"Gold": 1000, "UnlockedSkinIds": [0, 1, 2, 3, 4], "CanUnlockSkinIds": [5]})");
    Open();
    Press("OnClick_Buy");
    screen().OnClick_Buy();
    e->RunSeconds(PickTime(screen()));
    EXPECT_EQ(user().Gold, 500);
    EXPECT_EQ(user().CurrentSkinId, 5);

    // Leaving the screen before the pick lands still shows the skin on the character.
    Boot(R"({"Gold": 500, "UnlockedSkinIds": [0, 1, 2, 3], "CanUnlockSkinIds": [4, 5]})");
    Open();
    Press("OnClick_Buy");
    Press("OnClick_Back");
    EXPECT_TRUE(ScreensShown(*e)["main"].get<bool>());
    EXPECT_EQ(user().Gold, 0);
    EXPECT_EQ(user().CurrentSkinId, 4);
    EXPECT_EQ(Stored()["UnlockedSkinIds"], Json::array({0, 1, 2, 3, 4}));
    EXPECT_EQ(Worn()[0], 4);
    e->RunSeconds(PickTime(screen()));
    EXPECT_EQ(user().UnlockedSkinIds.size(), 5u);  // not a second time
}

TEST_F(SkinGrid, ReopeningReusesTheCells) {
    Boot("");
    Open();
    Press("OnClick_Back");
    Open();
    EXPECT_EQ(e->FindObjectsOfType<SkinItem>(true).size(), 9u);
    EXPECT_EQ(Cell(0).look(), Look::Worn);
    EXPECT_EQ(Cell(8).look(), Look::Hidden);
}

}  // namespace
