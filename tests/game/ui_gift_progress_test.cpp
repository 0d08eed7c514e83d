// The gift progress screen on the shipped level canvas: shown by the win panel's bonus
// path while skins are left to unlock, one bar step per showing, the gift box opening on
// the last step, and the gift view reading the configured gifts round and round.
#include <gtest/gtest.h>


#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/ui_system.h"
#include "game/core/data_manager.h"
#include "game/game.h"
#include "game/screens.h"
#include "game/ui/endgame_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/popup_gift_ui.h"
#include "game/ui/skin_reward_screen.h"
#include "support/game_level.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

struct GiftProgress : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;

    void SetUp() override {
        for (const char* dir : {"templates/ui", "ui", "ui/sprites"}) files.CopyShipped(dir);
        // The sizes matter to the tests: four levels make 3 the last level index, and five gifts
        // are picked by remainder. Entry 1 is two bombs and entry 3 is four trap disablers, which
        // the tests below count on.
        files.Write("config/am.json", R"({"levels": ["maps/m.json", "maps/m.json", "maps/m.json", "maps/m.json"],
            "players": "templates/p.json", "mainCharacters": [{}, {}, {}],
            "itemGifts": [{"itemType": "hint", "quantity": 1}, {"itemType": "bomb", "quantity": 2},
                          {"itemType": "frozen", "quantity": 3}, {"itemType": "trap", "quantity": 4},
                          {"itemType": "box", "quantity": 5}]})");
        files.Write("templates/p.json", R"({"object": {"name": "Player", "tag": "Player", "components": [{"type": "Character"}]}})");
        files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [{"type": "MapElement", "timeLimit": 10}]}})");
        files.Write("scenes/Level 1.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "Spawner", "components": [{"type": "GameplayManager"}, {"type": "MapSpawner"}]},
            {"name": "Canvas", "template": "templates/ui/level_canvas.json"}]})");
    }

    // The level scene with this record and skins 1 and 2 still to unlock, on the win panel.
    void BootOnWinPanel(const std::string& fields) {
        // Assigning a new engine directly would build it while the old one was still alive on the
        // same data folder, so a test that boots twice drops the old one first.
        e.reset();
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        PlatformConfig pc;
        pc.dataDir = files.root + "/data";
        pc.network = NetworkMode::Reachable;
        pc.probeUrl = "http://127.0.0.1:1/";  // nothing listens: a check fails at once
        // The record goes into the settings before the scene loads, so the level starts from it.
        // The fields are pasted in after a comma, so they must be at least one JSON member with no
        // trailing comma.
        EnablePlatform(*e, pc).settings().SetString(
            "USERDATA", R"({"UnlockedSkinIds": [0], "CanUnlockSkinIds": [1, 2], )" + fields + "}");
        EnablePhysics(*e);
        EnableUi(*e);
        SetUpGame(*e);
        e->scenes().LoadSceneNow("Level 1");
        e->RunFrames(2);
        GuiManager::Instance()->OnEndgame(true);
        e->RunSeconds(2.6f);
        GuiManager::Instance()->endgameScreen->OpenWinPanel();
        e->Step();
    }
    DataManager::UserData& user() { return *DataManager::Instance()->userData; }
    SkinRewardScreen& screen() {
        // The search has to include inactive objects, since tests fetch the screen before the
        // bonus press has shown it.
        auto* s = e->FindObjectOfType<SkinRewardScreen>(true);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // False for a reference whose object is gone as well as for one hidden by itself or by a
    // parent.
    bool Shown(const Weak<Object>& o) { return o && o->activeInHierarchy(); }
    std::string Picture() { return screen().giftImg->sprite.path; }
    std::string BoxPicture(int id) { return screen().giftBoxSprites[size_t(id)].path; }
    void Press(const std::string& handler) { ASSERT_TRUE(test::PressButton(*e, handler)); }
    // Shows the screen again for another step, as the next bonus win would.
    void ShowAgain(int process) {
        // The step is changed while the screen is off, so that the activation that follows starts
        // from the new value.
        Object& o = screen().object();
        o.SetActive(false);
        user().CurrentSkinProcess = process;
        o.SetActive(true);
    }
};

}  // namespace

// With four steps to a gift, a record at step 1 starts the bar at 1/4 and fills it to 2/4. The
// stored step stays at 1 until a button is pressed, while the level moves on as soon as the screen
// appears.
TEST_F(GiftProgress, BonusWinShowsTheScreenWhichAdvancesTheLevelOnceAndFillsOneStep) {
    BootOnWinPanel(R"("CurrentLevel": 0, "CurrentSkinProcess": 1, "currentImgID": 0)");
    EXPECT_FALSE(Shown(Weak<Object>(&screen().object()))) << "not before the bonus";
    // This weak reference empties when the scene's GuiManager is destroyed, which is how the test
    // tells that the level was reloaded.
    Weak<GuiManager> scene(GuiManager::Instance());
    Press("OnClick_Ads");
    SkinRewardScreen& s = screen();
    ASSERT_TRUE(s.object().activeInHierarchy());
    EXPECT_FALSE(GuiManager::Instance()->endgameScreen->winPanel->panelComps->activeSelf());
    EXPECT_EQ(user().CurrentLevel, 1) << "advanced as the screen appears";
    // The wide tolerance leaves room for the bar having already begun to move from 0.25.
    EXPECT_NEAR(s.processImg->fillAmount(), 0.25f, 0.02f);
    EXPECT_EQ(s.txtProcess->text.back(), '%');
    EXPECT_FALSE(Shown(s.btnContinue)) << "buttons wait for the bar";

    // Long enough for the bar to finish, so the fill can be compared with exactly 2/4.
    e->RunSeconds(1.1f);
    EXPECT_FLOAT_EQ(s.processImg->fillAmount(), 0.5f);
    EXPECT_EQ(s.txtProcess->text, "50%");
    EXPECT_TRUE(Shown(Weak<Object>(&s.txtProcess->object())));
    EXPECT_EQ(user().currentImgID, 1);
    EXPECT_EQ(Picture(), BoxPicture(1));
    EXPECT_TRUE(Shown(s.btnContinue));
    EXPECT_FALSE(Shown(s.btnGetSkin));
    EXPECT_FALSE(Shown(s.fireworks[0]));
    EXPECT_EQ(s.txtContinue->text, "CONTINUE");
    EXPECT_EQ(user().CurrentLevel, 1) << "once";
    EXPECT_TRUE(scene) << "no reload until a button";

    Press("Onclick_NoThanks");
    // The next level is built during the frames before it shows.
    for (int i = 0; i < 60 && scene; ++i) e->Step();
    EXPECT_FALSE(scene) << "the level scene reloads";
    // The button commits the step, 1 to 2. The level was already advanced when the screen appeared
    // and must not advance a second time.
    EXPECT_EQ(user().CurrentSkinProcess, 2);
    EXPECT_EQ(user().CurrentLevel, 1);
}

// Step 3 of 4 fills the bar to the end. The gift index moves from 2 to 3 as the box opens, so the
// gift is entry 3, four trap disablers, and taking it raises the owned count from 1 to 5.
TEST_F(GiftProgress, TheCompletingStepOpensTheGiftAndTakingItAddsTheShownGift) {
    BootOnWinPanel(R"("CurrentSkinProcess": 3, "currentImgID": 1, "CurrentItemProcessId": 2, "disableTraps": 1)");
    Press("OnClick_Ads");
    SkinRewardScreen& s = screen();
    EXPECT_EQ(s.txtContinue->text, "NO, THANKS");
    e->RunSeconds(1.1f);
    EXPECT_FALSE(Shown(Weak<Object>(&s.txtProcess->object()))) << "no percent at 100";
    EXPECT_FALSE(Shown(Weak<Object>(&s.processBgImg->object())));
    EXPECT_EQ(Picture(), BoxPicture(2));
    // The saved picture id goes back to 0 for the next gift's box, although the screen still shows
    // the open box, picture 2.
    EXPECT_EQ(user().currentImgID, 0);
    EXPECT_EQ(user().CurrentItemProcessId, 3);
    for (auto& f : s.fireworks) EXPECT_TRUE(Shown(f));
    EXPECT_TRUE(Shown(s.btnGetSkin));
    EXPECT_TRUE(Shown(s.btnContinue));
    ASSERT_TRUE(s.giftGroup->object().activeInHierarchy());

    // The gift view shows entry 3 of the gifts: four trap disablers.
    e->Step();
    PopupGiftUI& view = *s.giftGroup->GetComponent<PopupGiftUI>();
    EXPECT_EQ(view.itemsGift.itemType, UsingItemType::trap);
    // The view's pictures have their own order: the trap gift is entry 3 in the config but lights
    // picture 2, and the other four must be off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view.itemImg[size_t(i)]->object().activeSelf(), i == 2) << "picture " << i;
    EXPECT_EQ(view.itemImg[2]->object().GetComponentInChildren<Text>()->text, "x4");

    // By now the box picture has faded out and the gift group has faded in and grown to full size.
    e->RunSeconds(3.1f);
    EXPECT_NEAR(s.giftImg->color.a, 0, 1e-4);
    EXPECT_NEAR(s.giftGroup->alpha, 1, 1e-4);
    EXPECT_NEAR(s.giftGroup->object().transform().localScale().x, 1, 1e-4);

    Press("OnClick_GetSkin_Ads");
    EXPECT_EQ(user().disableTraps, 5);
    EXPECT_EQ(user().CurrentSkinProcess, 0) << "wrapped";
    // Read back from the store and not from the live record, to prove that the gift and the
    // wrapped step, 3 + 1 = 4 back to 0, were saved together.
    Json saved = Json::parse(DataManager::Instance()->store()->GetString("USERDATA", ""));
    EXPECT_EQ(saved["CurrentSkinProcess"], 0);
    EXPECT_EQ(saved["disableTraps"], 5);
}

TEST_F(GiftProgress, PicturesAfterEachStepOfFiveThenTheGift) {
    BootOnWinPanel(R"("CurrentSkinProcess": 0)");
    SkinRewardScreen& s = screen();
    // Set while the screen is still hidden, so the first showing already counts in fifths.
    s.toClaim = 5;
    Press("OnClick_Ads");
    for (int process = 0; process < 5; ++process) {
        SCOPED_TRACE(process);
        // The bonus press has already shown step 0, so only the later steps need the screen shown
        // again.
        if (process) ShowAgain(process);
        e->RunSeconds(1.1f);
        EXPECT_FLOAT_EQ(s.processImg->fillAmount(), float(process + 1) / 5);
        bool gift = process == 4;
        // Over the five steps the pictures run 0, 1, 1, 1, 2: closed at first, one picture for the
        // middle steps, and the gift picture only when the bar is full.
        EXPECT_EQ(Picture(), BoxPicture(gift ? 2 : process == 0 ? 0 : 1));
        EXPECT_EQ(Shown(s.btnGetSkin), gift);
        EXPECT_EQ(s.giftGroup->object().activeSelf(), gift);
    }
    // Every showing advances the level, so five of them would run past index 3 without the cap.
    EXPECT_EQ(user().CurrentLevel, 3) << "capped at the last of four levels after five showings";
}

TEST_F(GiftProgress, OfflineButtonsShowThePopupAndRetryRepeatsTheButtonPressed) {
    // For each button: whether the skill panel is hidden behind the popup, and how many bombs are
    // owned after the retry. Declining gives none but still finishes the step.
    struct Case { const char* button; bool panelHidden; int bombs; };
    // CurrentItemProcessId 0 -> 1 on opening: the gift is two bombs.
    for (Case c : {Case{"Onclick_NoThanks", true, 0}, Case{"OnClick_GetSkin_Ads", false, 2}}) {
        SCOPED_TRACE(c.button);
        BootOnWinPanel(R"("CurrentSkinProcess": 3, "bombItems": 0)");
        Press("OnClick_Ads");
        e->RunSeconds(1.1f);
        Platform& platform = *e->GetSystem<Platform>();
        // The network is cut only after the screen is up, so that the button under test is the one
        // that meets the failure.
        platform.network().SetMode(NetworkMode::Unreachable);
        SkinRewardScreen& s = screen();
        Weak<GuiManager> scene(GuiManager::Instance());
        Press(c.button);
        // The failed check is reported some frames after the press, so the popup is waited for
        // with a limit.
        for (int i = 0; i < 400 && !Shown(s.NoInternetPopup); ++i) e->Step();
        EXPECT_TRUE(Shown(s.NoInternetPopup));
        EXPECT_EQ(Shown(s.skillPanel), !c.panelHidden);
        EXPECT_EQ(user().CurrentSkinProcess, 3) << "nothing given";
        EXPECT_EQ(user().bombItems, 0);
        EXPECT_TRUE(scene) << "no reload";

        platform.network().SetMode(NetworkMode::Reachable);
        // Retry is the same button in both cases. Only the remembered first press can explain why
        // one case ends with two bombs and the other with none.
        Press("OnClick_Retry");
        for (int i = 0; i < 60 && scene; ++i) e->Step();
        EXPECT_FALSE(scene) << "the retry goes on";
        EXPECT_EQ(user().bombItems, c.bombs);
        EXPECT_EQ(user().CurrentSkinProcess, 0);
    }
}

TEST(GiftTexts, PercentRoundsHalvesToEvenAndGiftsGoRound) {
    struct P { float v; const char* text; };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true halves: the first goes down
    // to 12 and the second up to 38, both even.
    for (P p : {P{0, "0%"}, P{0.25f, "25%"}, P{0.125f, "12%"}, P{0.375f, "38%"}, P{1, "100%"}})
        EXPECT_EQ(SkinRewardScreen::PercentText(p.v), p.text) << p.v;
    struct G { int id, count, index; };
    // The index wraps both ways: 7 of 5 gives 2, and -1 of 5 gives 4 where a plain C++ remainder
    // would give -1. With no gifts at all the answer is -1, which is no valid entry.
    for (G g : {G{1, 5, 1}, G{4, 5, 4}, G{5, 5, 0}, G{7, 5, 2}, G{-1, 5, 4}, G{3, 0, -1}})
        EXPECT_EQ(PopupGiftUI::GiftIndex(g.id, g.count), g.index) << g.id << " of " << g.count;
}
