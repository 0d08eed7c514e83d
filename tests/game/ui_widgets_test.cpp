// The settings popup of the shipped level scene (switches stored and applied at once,
// the store and privacy pages), the popups' animations at any time scale, gold labels,
// the game's button, the attention pulses, the lucky ring and the frame-time overlay.
#include <gtest/gtest.h>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/core/data_manager.h"
#include "game/game.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/screens.h"
#include "engine/render/virtual_camera.h"
#include "game/ui/balance.h"
#include "game/ui/fps_display.h"
#include "game/ui/gui_manager.h"
#include "game/ui/popup_setting.h"
#include "game/ui/random_button.h"
#include "game/ui/scale_on_enable.h"
#include "game/ui/setting_popup.h"
#include "game/ui/ui_button.h"
#include "support/game_level.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Runs widgets in two settings: on the full level scene, where presses go through the real buttons
// and results are read from the settings store, and on a bare canvas, where a single component is
// built by hand and stepped. In the first, Boot loads the scene on a save folder that lasts for
// the whole test, so a second Boot acts as a restart of the game. Much of the checking concerns
// clocks: with the time scale at 0, widgets on real time must still move and those on game time
// must stand still. The remaining tests follow gold labels, the ring and the frame-time text
// through values worked out in advance.
struct Level : ::testing::Test {
    test::TempAssets data;
    std::unique_ptr<Engine> e;

    // The shipped level scene with these stored settings already in the store.
    void Boot(const std::vector<std::pair<std::string, int>>& settings = {}, const std::string& record = "") {
        // The old engine goes first, so that two are never alive together. References from popup()
        // or store() do not survive this call.
        e.reset();
        e = std::make_unique<Engine>(test::QuietDef());
        PlatformConfig pc;
        pc.dataDir = data.root + "/data";
        pc.network = NetworkMode::Reachable;
        Platform& p = EnablePlatform(*e, pc);
        // Only the listed keys are written. Any other key keeps what an earlier Boot in the same
        // test left in the save, and the read-back test depends on that.
        for (auto& [k, v] : settings) p.settings().SetInt(k, v);
        if (!record.empty()) p.settings().SetString("USERDATA", record);
        EnablePhysics(*e);
        EnableAudio(*e, true);
        EnableUi(*e);
        SetUpGame(*e);
        e->scenes().LoadSceneNow("Level 1");
        e->RunFrames(2);
    }
    Settings& store() { return e->GetSystem<Platform>()->settings(); }
    SettingPopup& popup() { return *GuiManager::Instance()->settingPopup; }
    void Press(const std::string& handler) { ASSERT_TRUE(test::PressButton(*e, handler)); }
    void OpenSettings() {
        Press("OnClick_Setting");
        // Gives the opening animation time to settle before a test presses anything on the popup.
        e->RunSeconds(0.6f);
    }
};

TEST_F(Level, EachSwitchPressedTwiceIsStoredAppliedAndBackWhereItWas) {
    Boot();
    OpenSettings();
    EffectManager& fx = *EffectManager::Instance();
    struct Case {
        const char* handler;
        const char* key;
        // A pointer to a member, so one loop can reach a different toggle of the same popup in
        // each case.
        Weak<Object> SettingPopup::*look;
        AudioSource* source;  // whose volume follows the switch, or none
        float onVolume;
    };
    for (const Case& c : {Case{"OnClick_Sound", "SOUND", &SettingPopup::soundToggle, fx.audioSource.get(), 0.25f},
                          Case{"OnClick_Music", "MUSIC", &SettingPopup::musicToggle, fx.musicSource.get(), 0.2f},
                          Case{"OnClick_Vibration", "VIBRATION", &SettingPopup::vibrationToggle, nullptr, 0}}) {
        SCOPED_TRACE(c.key);
        Object& look = *(popup().*c.look);
        EXPECT_FALSE(store().HasKey(c.key));  // absent reads as on
        EXPECT_TRUE(look.activeSelf());
        Press(c.handler);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(store().GetInt(c.key, -1), 0);
        EXPECT_FALSE(look.activeSelf());
        if (c.source) {
            EXPECT_FLOAT_EQ(c.source->volume, 0);
        }
        Press(c.handler);
        EXPECT_EQ(store().GetInt(c.key, -1), 1);
        EXPECT_TRUE(look.activeSelf());
        if (c.source) {
            // Switching back on restores the source's own level, 0.25 for sound and 0.2 for music,
            // and not full volume.
            EXPECT_FLOAT_EQ(c.source->volume, c.onVolume);
        }
        // Back to absent, which also reads as on, so the sound check after the loop starts from an
        // unset switch.
        store().DeleteKey(c.key);
    }
    // With sound off a button makes no sound; with it on, it does.
    Audio& audio = *e->GetSystem<Audio>();
    Press("OnClick_Sound");
    // Cleared after the switch is pressed, so anything played up to then does not count against
    // the silence expected next.
    audio.ClearRecords();
    Press("OnClick_Close");
    // The popup stays active until its closing animation ends, so the button on the main screen is
    // pressed only after this wait.
    e->RunSeconds(0.6f);
    Press("OnSkinScreen");
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(Level, OpeningShowsEachSwitchAsStored) {
    Boot({{"MUSIC", 0}, {"SOUND", 1}, {"VIBRATION", 2}});
    OpenSettings();
    EXPECT_TRUE(popup().soundToggle->activeSelf());
    EXPECT_FALSE(popup().musicToggle->activeSelf());
    EXPECT_FALSE(popup().vibrationToggle->activeSelf());  // anything but 1 is off
    // No switch was pressed in this test, so the stored 0 must have been applied to the source
    // while the game started.
    EXPECT_FLOAT_EQ(EffectManager::Instance()->musicSource->volume, 0);
}

TEST_F(Level, RateOpensTheStorePageAndPrivacyThePolicy) {
    Boot();
    OpenSettings();
    Platform& p = *e->GetSystem<Platform>();
    Press("OnClick_Rate");
    // Has to be an ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(p.openedUrls().size(), 1u);
    EXPECT_EQ(p.openedUrls().back(), "market://details?id=" + p.appId());
    EXPECT_EQ(p.appId(), "com.inkway.game");
    Press("OnClick_Privacy");
    ASSERT_EQ(p.openedUrls().size(), 2u);
    const std::string& url = p.openedUrls().back();
    EXPECT_EQ(url, p.privacyUrl());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    const std::string path = "/privacy-policy.html";
    EXPECT_EQ(url.substr(url.size() - path.size()), path);
    // The search starts behind the 8 characters of the scheme, so it finds the slash that ends the
    // host. With a host of 11 characters and this path of 20, the address is 39 long and the slash
    // must be at 19.
    EXPECT_EQ(url.find('/', 8), url.size() - path.size()) << "the policy is at the root of its host: " << url;
}

TEST_F(Level, APopupOpensAndClosesWhileTheGameIsFrozen) {
    Boot();
    // Frames are still stepped, but game time no longer advances, so the popup can move only if it
    // animates on real time.
    e->time.timeScale = 0;
    Press("OnClick_Setting");
    Object& panel = *popup().popup;
    // Read straight after the press, before the animation is over; a later reading would already
    // be 1.
    float early = panel.transform().localScale().x;
    EXPECT_GT(early, 1.0f);  // starts larger and settles
    e->RunSeconds(popup().timeShow + 0.05f);
    EXPECT_NEAR(panel.transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(popup().backgound->color.a, 0.5f, 1e-4);
    Press("OnClick_Close");
    EXPECT_TRUE(popup().object().activeSelf());  // until the animation ends
    e->RunSeconds(popup().timeHide + 0.05f);
    EXPECT_FALSE(popup().object().activeSelf());
    // Opening again replays the opening.
    Press("OnClick_Setting");
    // The last opening ended at 1, so a scale above 1 shows that the animation was started afresh.
    EXPECT_GT(panel.transform().localScale().x, 1.0f);
}

TEST_F(Level, EveryEnabledGoldLabelShowsTheNewTotalAndADisabledOneKeepsItsText) {
    Boot({}, R"({"Gold": 120, "UnlockedSkinIds": [0]})");
    Object* canvas = &GuiManager::Instance()->object();  // the level canvas
    auto label = [&](const char* name) {
        Object* o = e->CreateObject(name, &canvas->transform());
        o->AddComponent<Text>();
        // The gold field is not set here, so Balance has to find the Text on its own object. The
        // Text is added first to be there for it.
        return o->AddComponent<Balance>();
    };
    Balance* a = label("A");
    Balance* b = label("B");
    Balance* off = label("Off");
    e->RunFrames(2);
    EXPECT_EQ(a->gold->text, "120");
    off->object().SetActive(false);
    // 120 plus 380 makes 500. No frame is stepped before the checks, so the labels must be updated
    // within this call.
    DataManager::Instance()->AddGold(380);
    EXPECT_EQ(a->gold->text, "500");
    EXPECT_EQ(b->gold->text, "500");
    EXPECT_EQ(off->gold->text, "120");
    // The main screen's own label follows too.
    bool found = false;
    for (auto* t : e->FindObjectsOfType<Balance>())
        if (t != a && t != b) found = found || t->gold->text == "500";
    EXPECT_TRUE(found);
    // Back on, a label catches up at once.
    off->object().SetActive(true);
    e->RunFrames(1);
    EXPECT_EQ(off->gold->text, "500");
}

TEST(Balance, ALabelMadeBeforeTheDataStoreShowsTheGoldOnceItExists) {
    test::TempAssets data;
    Engine e(test::QuietDef());
    PlatformConfig pc;
    pc.dataDir = data.root + "/data";
    EnablePlatform(e, pc).settings().SetString("USERDATA", R"({"Gold": 321, "UnlockedSkinIds": [0]})");
    EnablePhysics(e);
    EnableAudio(e, true);
    EnableUi(e);
    SetUpGame(e);
    Object* o = e.CreateObject("Early");
    o->AddComponent<Text>()->text = "-";
    auto* b = o->AddComponent<Balance>();
    // The label has to outlive the scene load below, or there would be nothing left to update.
    e.DontDestroyOnLoad(o);
    e.RunFrames(3);
    // Three frames without a DataManager leave the text as it was: the label waits instead of
    // failing or showing 0.
    EXPECT_EQ(b->gold->text, "-");
    e.scenes().LoadSceneNow("Level 1");
    e.RunFrames(2);
    EXPECT_EQ(b->gold->text, "321");
    DataManager::Instance()->AddGold(-21);
    // A negative amount takes gold away: 321 minus 21 is 300. This also shows that the late label
    // follows later changes and did not just read the total once.
    EXPECT_EQ(b->gold->text, "300");
}

TEST_F(Level, TheLuckyRingLightsOneSlotTwoSecondsAfterItStarts) {
    Boot({}, R"({"UnlockedSkinIds": [0], "CanUnlockSkinIds": [1, 2, 3, 4, 5]})");
    Press("OnSkinScreen");
    auto* ring = e->FindObjectOfType<RandomButton>();
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->ImageDisable.size(), 8u);
    EXPECT_FALSE(ring->animator->enabled());
    ring->On_OpenRandom();
    EXPECT_TRUE(ring->animator->enabled());
    // 1.8 s and then 0.3 s more bracket the two-second mark: nothing is picked before it, and a
    // slot is picked by 2.1 s.
    e->RunSeconds(1.8f);
    EXPECT_EQ(ring->picked(), -1);
    e->RunSeconds(0.3f);
    int k = ring->picked();
    // Both bounds are asserted because -1 stands for nothing picked, and the loop below would then
    // compare against no slot at all.
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ring->ImageSelect[size_t(i)]->activeSelf(), i == k);
        EXPECT_EQ(ring->ImageVery[size_t(i)]->activeSelf(), i == k);
        // The three image lists work against each other: the picked slot shows its select and very
        // images, and the other seven show the disabled one.
        EXPECT_EQ(ring->ImageDisable[size_t(i)]->activeSelf(), i != k);
    }
    EXPECT_FALSE(ring->animator->enabled());
}

// ---- widgets on a bare canvas ----

struct Widgets : ::testing::Test {
    Engine e{test::QuietDef()};
    Object* canvas = nullptr;
    void SetUp() override {
        e.screenSize = {1080, 1920};
        EnableUi(e);
        canvas = e.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The position and size are set on a UiRect below the given parent, or below the canvas when
    // there is none. The Image gives the object something for the pointer to hit.
    Object* Child(const char* name, Vec2 pos, Vec2 size, Object* parent = nullptr) {
        Object* o = e.CreateObject(name, &(parent ? parent : canvas)->transform());
        auto* r = o->AddComponent<UiRect>();
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        o->AddComponent<Image>();
        return o;
    }
    float Scale(Object* o) { return o->transform().localScale().x; }
    // Moves the pointer (not pressed) to a canvas point; the canvas is 1:1 with the screen.
    void PointAt(Vec2 canvasPoint, bool down = false) {
        // Canvas points are counted from the middle of the 1080 by 1920 screen, so half of each
        // side is added: canvas 0, 0 becomes screen 540, 960. Each call is one frame.
        e.input.Feed(down, canvasPoint + Vec2{540, 960});
        e.Step();
    }
};

TEST_F(Widgets, TheGameButtonSpringsUnderTheFingerOnRealTime) {
    e.time.timeScale = 0;
    Object* o = Child("Button", {0, 0}, {300, 150});
    auto* b = o->AddComponent<UIButton>();
    Object* hover = Child("Hover", {0, 0}, {320, 170}, o);
    // The highlight is larger than the button and lies on it, so it must not catch the pointer
    // itself.
    hover->GetComponent<Image>()->raycastTarget = false;
    hover->SetActive(false);
    int clicks = 0;
    b->AddListener([&] { ++clicks; });

    // Starts away from the button, so that the next move counts as entering it.
    PointAt({600, 600});
    PointAt({0, 0});  // enter, without a highlight object: a little larger
    e.RunFrames(10);
    EXPECT_NEAR(Scale(o), 1.02f, 1e-4);
    PointAt({0, 0}, true);
    e.RunFrames(10);
    EXPECT_NEAR(Scale(o), 0.95f, 1e-4);
    PointAt({0, 0}, false);
    e.RunFrames(10);
    // After the release the button rests at 1.0 and not at the hover size of 1.02, although the
    // pointer is still over it.
    EXPECT_NEAR(Scale(o), 1.0f, 1e-4);
    EXPECT_EQ(clicks, 1);

    // With a highlight: it shows while the pointer is over the button, and goes after.
    b->hover = hover;
    PointAt({600, 600});
    PointAt({0, 0});
    EXPECT_TRUE(hover->activeSelf());
    PointAt({600, 600});
    // The highlight may take a few frames to go after the pointer has left, so it is not checked
    // straight away.
    e.RunFrames(6);
    EXPECT_FALSE(hover->activeSelf());

    // Half-transparent and not usable: no feedback, no click.
    b->OnSetButtonColor(false);
    EXPECT_FLOAT_EQ(o->GetComponent<Image>()->color.a, 0.5f);
    PointAt({0, 0}, true);
    PointAt({0, 0}, false);
    e.RunFrames(10);
    EXPECT_NEAR(Scale(o), 1.0f, 1e-4);
    // Still the single click from the first part, so the press on the disabled button was dropped.
    EXPECT_EQ(clicks, 1);
    b->OnSetButtonColor(true);
    EXPECT_FLOAT_EQ(o->GetComponent<Image>()->color.a, 1.0f);
    EXPECT_TRUE(b->IsInteractable());
}

TEST_F(Widgets, PulsesKeepTheirOwnClocks) {
    e.time.timeScale = 0;
    Object* quick = Child("Quick", {0, 0}, {100, 100});
    quick->AddComponent<ScaleOnEnable>();
    Object* slow = Child("Slow", {200, 0}, {100, 100});
    slow->AddComponent<ScaleAnim>();
    e.Step();
    // The quick pulse begins at 0.95, reaches 1.1 after 0.3 s and is back at 0.95 after 0.6 s, all
    // with game time stopped.
    EXPECT_NEAR(Scale(quick), 0.95f, 0.02f);
    e.RunSeconds(0.3f);
    EXPECT_NEAR(Scale(quick), 1.1f, 0.02f);
    e.RunSeconds(0.3f);
    EXPECT_NEAR(Scale(quick), 0.95f, 0.02f);
    EXPECT_FLOAT_EQ(Scale(slow), 1.0f);  // frozen with the game
    quick->SetActive(false);
    // Switching the pulse off in mid-swing must put the scale back to 1, or the object would keep
    // an odd size.
    EXPECT_FLOAT_EQ(Scale(quick), 1.0f);
    e.time.timeScale = 1;
    e.RunSeconds(1.5f);
    // The slow pulse moves only now that game time runs: 1.5 s up to 1.2, and 1.5 s back to 1.
    EXPECT_NEAR(Scale(slow), 1.2f, 0.01f);
    e.RunSeconds(1.5f);
    EXPECT_NEAR(Scale(slow), 1.0f, 0.01f);
}

TEST_F(Widgets, TheLightPopupBouncesInWithTheGameAndHidesAfterClosing) {
    Object* root = Child("Popup", {0, 0}, {1080, 1920});
    auto* group = root->AddComponent<CanvasGroup>();
    Object* panel = Child("Panel", {0, 0}, {600, 600}, root);
    // Made inactive before the popup component is added, so its panel and group are set before the
    // first enable starts the animation.
    root->SetActive(false);
    auto* p = root->AddComponent<PopupSetting>();
    p->popup = panel;
    p->canvasGroup = group;
    e.time.timeScale = 0;
    root->SetActive(true);
    e.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0);  // follows the game's time
    // With game time stopped the opening is held at its first state, fully transparent and at 0.6
    // of its size.
    EXPECT_NEAR(Scale(panel), 0.6f, 1e-4);
    e.time.timeScale = 1;
    e.RunSeconds(0.4f);
    EXPECT_NEAR(group->alpha, 1, 1e-4);
    EXPECT_NEAR(Scale(panel), 1, 1e-4);
    p->Close();
    e.RunSeconds(0.1f);
    // Still there 0.1 s after Close and gone by 0.25 s, so the object is switched off by the end
    // of the fade and not by the call.
    EXPECT_TRUE(root->activeSelf());
    e.RunSeconds(0.15f);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_NEAR(group->alpha, 0, 1e-4);
}

TEST_F(Widgets, TheFrameTimeLineIsTwoPercentOfTheScreenTall) {
    e.CreateObject("Overlay")->AddComponent<FPSDisplay>();
    struct Case { float height; float line; };
    // Two percent of 1920 is 38.4, which becomes 38. The 2048 case tells cutting from rounding:
    // 40.96 has to become 40, not 41.
    for (Case c : {Case{1920, 38}, Case{960, 19}, Case{2400, 48}, Case{2048, 40}}) {  // whole pixels, cut down
        SCOPED_TRACE(c.height);
        // The height changes under a running overlay, so the line height must be worked out again
        // and not kept from the start.
        e.screenSize = {1080, c.height};
        // The shown time is smoothed, so it needs these frames to get close enough to 16.67 ms to
        // print as 16.7.
        e.RunFrames(120);
        const auto& labels = e.GetSystem<UiSystem>()->overlayLabels();
        ASSERT_EQ(labels.size(), 1u);
        const OverlayLabel& l = labels[0];
        EXPECT_FLOAT_EQ(l.fontSize, c.line);
        EXPECT_EQ(l.rect, (Rect{0, 0, 1080, c.line}));
        EXPECT_EQ(l.color, (Color{0, 0, 0.5f, 1}));
        EXPECT_EQ(l.alignment, TextAnchor::UpperLeft);
        EXPECT_EQ(l.text, "16.7 ms (60 fps)");  // smoothed towards the fixed 1/60 s step
    }
    // A frame time of zero must give 0 fps and not a division by zero.
    EXPECT_EQ(FPSDisplay::Format(0), "0.0 ms (0 fps)");
}

}  // namespace

// The two accessibility switches sit beside the other three: absent reads as off, a
// press stores 1 and shows the switch on, and a later start reads them back.
TEST_F(Level, ReducedMotionAndLeftHandedAreStoredAndReadBack) {
    Boot();
    OpenSettings();
    struct Case {
        const char* handler;
        const char* key;
        Weak<Object> SettingPopup::*look;
        // A pointer to the DataManager's reader, so each case checks the stored number and also
        // what the rest of the game is told.
        bool (DataManager::*read)() const;
    };
    const Case cases[] = {
        {"OnClick_ReducedMotion", "REDUCED_MOTION", &SettingPopup::reducedMotionToggle, &DataManager::IsReducedMotionOn},
        {"OnClick_LeftHanded", "LEFT_HANDED", &SettingPopup::leftHandedToggle, &DataManager::IsLeftHandedOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Object& look = *(popup().*c.look);
        EXPECT_FALSE(store().HasKey(c.key));
        EXPECT_FALSE(look.activeSelf()) << "absent reads as off";
        EXPECT_FALSE((DataManager::Instance()->*c.read)());
        Press(c.handler);
        EXPECT_EQ(store().GetInt(c.key, -1), 1);
        EXPECT_TRUE(look.activeSelf());
        EXPECT_TRUE((DataManager::Instance()->*c.read)());
    }
    // The three older settings are untouched by the new switches.
    for (const char* key : {"SOUND", "MUSIC", "VIBRATION"}) EXPECT_FALSE(store().HasKey(key)) << key;

    // Read back by a fresh start on the same save.
    Boot();
    OpenSettings();
    EXPECT_TRUE(DataManager::Instance()->IsReducedMotionOn());
    EXPECT_TRUE(DataManager::Instance()->IsLeftHandedOn());
    EXPECT_TRUE(popup().reducedMotionToggle->activeSelf());
    EXPECT_TRUE(popup().leftHandedToggle->activeSelf());
    Press("OnClick_LeftHanded");
    // Switching off stores 0 and does not remove the key.
    EXPECT_EQ(store().GetInt("LEFT_HANDED", -1), 0);
    EXPECT_FALSE(popup().leftHandedToggle->activeSelf());

    // Values other than 1 read as off, as the older settings do.
    Boot({{"REDUCED_MOTION", 2}});
    EXPECT_FALSE(DataManager::Instance()->IsReducedMotionOn());
}

// Left-handed: the in-game buttons swap sides at once, and back again.
TEST_F(Level, LeftHandedMirrorsTheInGameButtons) {
    Boot();
    auto hintsX = [&] {
        Transform* t = GuiManager::Instance()->transform().Find("InGameScreen/HintsButton");
        // The button's middle as a share of the screen width, from 0 at the left to 1 at the
        // right. If the button is not found, -1 makes either check below fail.
        return t ? RectOf(*t->object().GetComponent<Image>()).ScreenRect().center().x / e->screenSize.x : -1.0f;
    };
    Press("OnClick_TapToFight");
    e->RunFrames(2);
    float right = hintsX();
    ASSERT_GT(right, 0.5f) << "the hints button stands at the right for right-handed players";
    Boot({{"LEFT_HANDED", 1}});
    Press("OnClick_TapToFight");
    e->RunFrames(2);
    // A button whose middle is at 0.9 of the width has to move to 0.1.
    EXPECT_NEAR(hintsX(), 1 - right, 1e-3) << "mirrored about the middle";
}

// Reduced motion: no camera shake in the finale, and attention pulses stand still.
TEST_F(Level, ReducedMotionStopsShakesAndPulses) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        Boot({{"REDUCED_MOTION", reduced}});
        CameraManager& cam = *CameraManager::Instance();
        cam.CallShakeCoroutine(3, 0.5f);
        e->Step();
        // The amplitude passed to the shake call reaches the third camera's noise after one step,
        // and with reduced motion it stays at 0.
        EXPECT_FLOAT_EQ(cam.vcam3->noise.amplitudeGain, reduced ? 0.0f : 3.0f);
        Object* pulsing = e->CreateObject("Pulse");
        pulsing->AddComponent<ScaleOnEnable>();
        // Long enough for a running pulse to be well away from 1, and short of the 0.3 s at which
        // it turns.
        e->RunSeconds(0.2f);
        float s = pulsing->transform().localScale().x;
        if (reduced) EXPECT_FLOAT_EQ(s, 1.0f);
        else EXPECT_GT(std::fabs(s - 1.0f), 0.01f);
    }
}
