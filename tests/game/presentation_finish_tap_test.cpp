// The finale: the tap meter frame by frame, the launch of the finish-place body, the
// height label and the shield's dissolve order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/core/object_pool.h"
#include "game/game.h"
#include "game/presentation/disolve_controller.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/finish_line.h"
#include "game/presentation/tap_screen.h"
#include "support/game_level.h"

using namespace ink;
using namespace inkway;
namespace fs = std::filesystem;

namespace {

// A level scene with the shipped finish place and effect manager on a one-map list.
struct Finale : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;
    // These three pointers are filled by MakeTapScreen and stay null in tests that don't call it.
    Object* meterPanel = nullptr;
    Object* prompt = nullptr;
    TapScreen* tap = nullptr;

    void SetUp() override {
        ObjectPool::poolingMapStr().clear();
        for (const char* dir : {"templates", "sounds", "anim", "materials", "ui"}) files.CopyShipped(dir);
        files.Write("config/am.json", R"({"levels": ["maps/m.json"], "players": "templates/test_player.json",
                                          "mainCharacters": [{}]})");
        // The collider is needed because tests pass it straight to the finish line's trigger
        // handler, and the animator because the taps are read back from its parameters.
        files.Write("templates/test_player.json", R"({"object": {"name": "Player", "tag": "Player",
            "components": [{"type": "Character"}, {"type": "SphereCollider", "radius": 0.3},
                           {"type": "Animator", "controller": "anim/seat.json"}, {"type": "AnimatorController"}]}})");
        // Only the finale's parameters, and no transitions, so a trigger stays set to be read.
        files.Write("anim/seat.json", R"({"parameters": [{"name": "FirstPoop", "type": "trigger"},
            {"name": "Poop", "type": "trigger"}, {"name": "Dance", "type": "float"}, {"name": "Fly", "type": "trigger"}],
            "layers": [{"name": "Base", "default": "Sit", "states": [{"name": "Sit"}]}]})");
        // HighestPoint is 14 so that the arrival test can recognise the value once the finish line
        // has copied it.
        files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [
              {"type": "MapElement", "HighestPoint": 14, "playerPoint": "Map/Point"}],
            "children": [{"name": "Point", "position": [0, 0, -6]},
                         {"name": "FinishPlace", "template": "templates/finish_place.json", "position": [0, 0, 6]}]}})");
        files.Write("scenes/Level 1.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "EffectManager", "template": "templates/effect_manager.json"},
            {"name": "Spawner", "components": [{"type": "GameplayManager"}, {"type": "MapSpawner"}]}]})");
        // Sound has to be on, since one-shots are not recorded with it off and the win sounds
        // could not be counted.
        e = test::StartGame(files, kLevelScene, [](Platform& p) { p.settings().SetInt("SOUND", 1); });
        e->Step();
    }
    FinishLine& finish() { return *e->FindObjectOfType<FinishLine>(); }
    Audio& audio() { return *e->GetSystem<Audio>(); }

    // The tap panel as the end-game screen would show it: a panel holding the meter.
    TapScreen& MakeTapScreen(float cur, float inc, float dec, float between) {
        Object* root = e->CreateObject("TapPanel");
        meterPanel = e->CreateObject("MeterPanel", &root->transform());
        Object* meter = e->CreateObject("Meter", &meterPanel->transform());
        prompt = e->CreateObject("TapText", &root->transform());
        auto* img = meter->AddComponent<Image>();
        // The panel is switched off while the component is added and its fields are filled. Its
        // enabling work then runs once, at the SetActive(true) below, with the meter and the
        // prompt already in place.
        root->SetActive(false);
        tap = root->AddComponent<TapScreen>();
        tap->clickMeter = img;
        tap->tapText = prompt;
        tap->curMeter = cur;
        tap->maxMeter = 100;
        tap->incMeter = inc;
        tap->decMeter = dec;
        // The pause is counted in frames: with 10, the meter starts to drain on the tenth frame
        // after a tap.
        tap->timeBetweenClicks = between;
        root->SetActive(true);
        return *tap;
    }
    void Tap() {  // a press frame, then a release frame
        e->input.Feed(true, {270, 480});
        e->Step();
        // The release is only fed, not stepped. The caller's next Step is the release frame, and
        // tests that count frames after a tap must include it.
        e->input.Feed(false, {270, 480});
    }
    int WinSoundsPlayed() {
        int n = 0;
        // The path prefix matches any of the win clips, so the count does not depend on which one
        // was picked.
        for (auto& p : audio().played())
            n += p.oneShot && p.clip.find("sounds/win_") == 0;
        return n;
    }
};

}  // namespace

TEST(FinishLineText, HeightLabelShowsMetresWithoutALeadingZero) {
    struct Case { float world; const char* text; };
    // The expected texts are the world height divided by 6 with two decimals: 15 gives 2.50 and 75
    // gives 12.50. Below one metre the zero before the point is dropped, so 3 gives .50.
    const Case cases[] = {{3, ".50m"}, {15, "2.50m"}, {0, ".00m"}, {6.6f, "1.10m"}, {75, "12.50m"}};
    for (const Case& c : cases) EXPECT_EQ(FinishLine::HeightText(c.world), c.text) << "world height " << c.world;
}

TEST_F(Finale, OverflowLaunchesOnTheFrameAfterTheCrossing) {
    // One tap takes the meter from 95 to 105, past the maximum of 100, so a single press is enough
    // to overflow it.
    MakeTapScreen(95, 10, 1, 10);
    e->Step();
    Tap();
    EXPECT_FLOAT_EQ(tap->curMeter, 105) << "the tap frame only adds";
    EXPECT_FALSE(finish().launched());
    EXPECT_TRUE(tap->enabled());
    e->Step();
    EXPECT_TRUE(finish().launched()) << "overflow is seen at the start of the next frame";
    // The launch frame pulls the meter back from 105 to 100 and sets the drain to zero, so the
    // value stays full.
    EXPECT_FLOAT_EQ(tap->curMeter, 100);
    EXPECT_FLOAT_EQ(tap->decMeter, 0);
    EXPECT_FALSE(tap->enabled());
    EXPECT_FALSE(meterPanel->activeSelf()) << "the meter panel is hidden";
    EXPECT_FALSE(finish().publicToilet->activeSelf());
    EXPECT_TRUE(finish().publicToiletShatter->activeSelf());
    EXPECT_TRUE(finish().windLine->object().activeInHierarchy());
    // The explosion is a pooled effect living under the manager, so it is looked up by object name
    // among the manager's effects.
    bool boom = false;
    for (auto* fx : EffectManager::Instance()->object().GetComponentsInChildren<Effect>())
        boom |= fx->object().name == "BombExplosionFx";
    EXPECT_TRUE(boom) << "the toilet bursts with an explosion";
}

TEST_F(Finale, MeterDrainsOnTheTenthFrameAfterTheLastTap) {
    MakeTapScreen(40, 5, 1, 10);
    e->Step();
    Tap();
    ASSERT_FLOAT_EQ(tap->curMeter, 45);
    // Nine frames bring the count to one short of the pause of 10, so the value must still be the
    // 45 reached by 40 plus 5.
    for (int i = 0; i < 9; ++i) e->Step();  // the release frame is the first of these
    EXPECT_FLOAT_EQ(tap->curMeter, 45) << "no drain within the pause";
    e->Step();
    EXPECT_FLOAT_EQ(tap->curMeter, 44) << "the 10th frame after the tap drains";
    e->Step();
    EXPECT_FLOAT_EQ(tap->curMeter, 43) << "then every frame";
    // From 43 at one a frame, 120 frames are far more than it takes to reach the bottom. The raw
    // value may rest up to one drain step below zero, while the shown fill is exactly 0.
    for (int i = 0; i < 120; ++i) e->Step();
    EXPECT_FLOAT_EQ(tap->clickMeter->fillAmount(), 0);
    EXPECT_GE(tap->curMeter, -1.0f) << "kept at the bottom";

    // Tapping at least every 10 frames holds the meter up.
    tap->curMeter = 50;
    // Each round is one press frame and nine more, so the next press lands on the very frame that
    // would otherwise drain. Five taps of 5 then lift 50 to 75 with nothing lost.
    for (int k = 0; k < 5; ++k) {
        Tap();
        for (int i = 0; i < 9; ++i) e->Step();
    }
    EXPECT_FLOAT_EQ(tap->curMeter, 75);
}

TEST_F(Finale, FirstTapPlaysAWinSoundAndHidesThePrompt) {
    Character* ch = e->FindObjectOfType<Character>();
    ASSERT_TRUE(ch && ch->animatorComponent());
    finish().OnTriggerEnter(*ch->GetComponent<Collider>());  // seated, as on arrival
    Animator& an = *ch->animatorComponent();
    // A drain of 0 keeps the meter out of this case, which is about the sounds, the prompt and the
    // animator.
    MakeTapScreen(0, 5, 0, 10);
    EXPECT_EQ(WinSoundsPlayed(), 1) << "showing the tap panel cheers once";
    e->Step();
    // Both triggers are cleared after the seating and the first panel frame, so what is set
    // afterwards can only come from the tap.
    an.ResetTrigger("FirstPoop");
    an.ResetTrigger("Poop");
    Tap();
    EXPECT_EQ(WinSoundsPlayed(), 2);
    EXPECT_FALSE(tap->firstTap);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(an.GetFloat("Dance"), 2) << "the first tap starts the dance";
    EXPECT_TRUE(an.IsTriggerSet("FirstPoop"));
    EXPECT_FALSE(an.IsTriggerSet("Poop"));
    e->Step();
    // The dance value and the first-tap trigger are put back, so a second tap that wrongly
    // repeated the first one's work would show.
    an.SetFloat("Dance", 0);
    an.ResetTrigger("FirstPoop");
    Tap();
    EXPECT_EQ(WinSoundsPlayed(), 2) << "later taps only poop";
    EXPECT_EQ(an.GetFloat("Dance"), 0) << "later taps leave the dance alone";
    EXPECT_TRUE(an.IsTriggerSet("Poop"));
    EXPECT_FALSE(an.IsTriggerSet("FirstPoop")) << "the first-tap trigger is not set again";
}

TEST_F(Finale, ArrivalSeatsTheCharacterAndTheLaunchShowsHeights) {
    Character* ch = e->FindObjectOfType<Character>();
    ASSERT_NE(ch, nullptr);
    // This collider has no character on its object, so the handler must leave the seat empty.
    auto* stranger = e->CreateObject("Stranger")->AddComponent<SphereCollider>();
    finish().OnTriggerEnter(*stranger);
    EXPECT_FALSE(finish().character) << "only the character is seated";
    finish().OnTriggerEnter(*ch->GetComponent<Collider>());
    EXPECT_EQ(ch->levelState, LevelState::Pass);
    EXPECT_EQ(ch->transform().parent(), &finish().charTrans->transform());
    EXPECT_FLOAT_EQ(finish().HighPosition, 14) << "copied from the map";

    std::vector<float> heights;
    // Each height sample of the flight is collected. The event is static and the callback captures
    // a local vector, so it must be unsubscribed with the same owner and number before the test
    // returns.
    EventManager::DisolveAction.Subscribe(this, 1, [&](float y) { heights.push_back(y); });
    finish().MoveUp();
    e->RunSeconds(0.5f);
    ASSERT_GE(heights.size(), 3u);
    EXPECT_GT(heights.back(), heights.front()) << "rising";
    // The label's text is one sample behind the event, hence the entry before the last. The size
    // check above guards that index.
    EXPECT_EQ(finish().tmpMeter->text, FinishLine::HeightText(heights[heights.size() - 2]))
        << "the label shows the previous sample's height";
    EXPECT_TRUE(finish().tmpMeter->object().activeSelf());
    // Twelve seconds cover the rest of the rise, the fall and the landing, so the checks below see
    // the final state.
    e->RunSeconds(12);
    EventManager::DisolveAction.Unsubscribe(this, 1);
    EXPECT_EQ(finish().tmpMeter->color, (Color{1, 0, 0, 1})) << "red once falling";
    EXPECT_FALSE(finish().tmpMeter->object().activeSelf()) << "gone as the win panel opens";
    EXPECT_FALSE(finish().GetComponent<Collider>()->isTrigger) << "the body lands solid";
}

TEST_F(Finale, ShieldDissolvesInThenOutOnTheNextSample) {
    DisolveController* shield = e->FindObjectOfType<DisolveController>();
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->opacity(), 0) << "hidden from the start";
    int zooms = 0;
    EventManager::ZoomOutCamera.Subscribe(this, 2, [&] { ++zooms; });
    // One above the larger threshold means a single sample passes both. Only the shield's own
    // ordering can then hold back the dissolve-out.
    float both = std::max(shield->highestMeter, shield->hideMeter) + 1;
    EventManager::StartDisolveEvent(both);
    EXPECT_TRUE(shield->isAlreadyOn);
    EXPECT_FALSE(shield->isAlreadyOff) << "one sample starts only the dissolve-in";
    EXPECT_EQ(zooms, 1);
    // The fade-in needs some frames to lift the opacity above zero before the next sample reverses
    // it.
    e->RunFrames(10);
    EXPECT_GT(shield->opacity(), 0);
    EventManager::StartDisolveEvent(both);
    EXPECT_TRUE(shield->isAlreadyOff) << "the next sample starts the dissolve-out";
    // This third sample is also past both thresholds but finds both flags set, so the camera zoom
    // must not be asked for again.
    EventManager::StartDisolveEvent(both);
    EXPECT_EQ(zooms, 1) << "each fade starts once";
    e->RunSeconds(3);
    EXPECT_LE(shield->opacity(), 0.05f) << "faded out again";
    EventManager::ZoomOutCamera.Unsubscribe(this, 2);
}
