// The in-game screen's hints button and items bar on the shipped level scene, with a
// small map of the shipped templates: when the button shows, what its badge reads, what
// a press takes; what each item does, what it costs and when it can be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/ui_system.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/elements/item_count.h"
#include "game/elements/items_manager.h"
#include "game/elements/laser.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/movement/enemy_mover.h"
#include "game/movement/path_creator.h"
#include "game/script_hooks.h"
#include "game/ui/gui_manager.h"
#include "game/ui/in_game_screen.h"
#include "game/ui/items_bar.h"
#include "app/startup.h"
#include "support/game_level.h"

using namespace ink;
using namespace inkway;

namespace {

// A corridor with the start at the near end and the toilet at the far one, two guards
// looking away from the start, a laser wall across the middle and one hint arrow.
constexpr const char* kMap = R"({"object": {"name": "Map",
  "components": [{"type": "MapElement", "timeLimit": 12, "playerPoint": "Map/PlayerPoint"}],
  "children": [
    {"name": "Floor", "template": "templates/floor.json", "position": [0, -0.1, 0], "scale": [10, 0.2, 20]},
    {"name": "StartPlace", "template": "templates/start_place.json", "position": [0, 0, -7]},
    {"name": "PlayerPoint", "position": [0, 0, -7]},
    {"name": "PathCreator", "template": "templates/path_creator.json", "position": [3.5, 0.3, -9]},
    {"name": "FinishPlace", "template": "templates/finish_place.json", "position": [0, 0, 7.2], "rotation": [0, 180, 0]},
    {"name": "Guard", "template": "templates/guard_melee.json", "position": [3, 0, 4]},
    {"name": "FarGuard", "template": "templates/guard_melee.json", "position": [-3, 0, 6]},
    {"name": "LaserWall", "template": "templates/laser_wall.json", "position": [0, 0, 1]},
    HINTS
  ]}})";
// Kept apart from the map so that WriteMap can put it in place of the HINTS mark or leave it out.
constexpr const char* kHints =
    R"({"name": "Hints", "tag": "Hints", "children": [{"name": "Arrow0", "template": "templates/hint_arrow.json", "position": [0, 0.03, -4]}]})";

// These tests play the shipped interface and templates on one small map. SetUp prepares the files
// once, and Boot can then be called repeatedly, each time with a new engine and a new saved
// record. The tests act through buttons, finger input or direct calls, then compare three things:
// what the screen shows, the live record from user(), and the saved one from Stored(). The helpers
// find their objects anew on each call, so anything kept from before a Boot or a scene load must
// not be used after it.
struct HintsAndItems : ::testing::Test {
    using Slot = ItemsBar::Slot;
    test::TempAssets files;
    std::unique_ptr<Engine> e;

    void SetUp() override {
        for (const char* dir : {"templates", "templates/ui", "templates/skins", "templates/props", "sounds", "anim",
                                "materials", "ui", "ui/sprites", "scenes", "config"})
            files.CopyShipped(dir);
        std::ifstream project(test::SourceDir() + "/assets/project.json");
        std::stringstream text;
        text << project.rdbuf();
        files.Write("project.json", text.str());
        std::ifstream config(test::SourceDir() + "/assets/config/asset_manager.json");
        Json am = Json::parse(config);
        // The rest of the shipped config is kept. Two entries of the same map make level index 1,
        // which Boot uses by default, a valid one.
        am["levels"] = {"maps/m.json", "maps/m.json"};
        files.Write("config/asset_manager.json", am.dump());
        WriteMap(true);
    }
    void WriteMap(bool withHints) {
        std::string map = kMap;
        // The mark is the last child and follows a comma, so a map without hints still needs some
        // object there to remain valid JSON. The map is read when the scene loads, so a change
        // must be written before Boot.
        map.replace(map.find("HINTS"), 5, withHints ? kHints : R"({"name": "Nothing"})");
        files.Write("maps/m.json", map);
    }
    // The level scene on the second level with this record; `replay` opens it straight
    // into drawing, as the lose panel's replay does.
    void Boot(const std::string& fields, bool replay = true, bool leftHanded = false) {
        Json record = {{"CurrentLevel", 1}, {"UnlockedSkinIds", {0}}, {"isPlaying", replay}};
        // Fields given by the test replace the defaults above, as when a test sets CurrentLevel to
        // 0.
        record.update(Json::parse("{" + fields + "}"));
        e.reset();  // the last run's engine lets go of the data folder first
        // Headless as the game runs it: renderer, interface, a phone's screen.
        app::Options o;
        o.headless = true;
        o.assets = files.root;
        o.dataDir = files.root + "/data";
        o.network = "reachable";
        EngineDef d = app::MakeEngineDef(o);
        d.echoLog = false;
        e = std::make_unique<Engine>(d);
        app::SetUpEngine(*e, o);
        Settings& store = e->GetSystem<Platform>()->settings();
        store.SetString("USERDATA", record.dump());
        // The flag is written only for left-handed runs and is not cleared here, so the test that
        // needs both boots right-handed first.
        if (leftHanded) store.SetInt("LEFT_HANDED", 1);
        e->scenes().LoadSceneNow("Level 1");
        e->RunFrames(3);
    }
    DataManager::UserData& user() { return *DataManager::Instance()->userData; }
    // The record as last saved. It can differ from user(), and several tests rely on that
    // difference to tell a change in memory from a saved one.
    Json Stored() { return Json::parse(e->GetSystem<Platform>()->settings().GetString("USERDATA")); }
    InGameScreen& screen() { return *GuiManager::Instance()->inGameScreen(); }
    ItemsBar& bar() { return *e->FindObjectOfType<ItemsBar>(true); }
    PathCreator& creator() { return *GameplayManager::CurrentMap()->pathCreator(); }
    bool ButtonShown() { return screen().btnHints->object().activeInHierarchy(); }
    Object& Hints() { return *GameplayManager::CurrentMap()->hints; }
    // Takes a path below the map's root and gives null when nothing is there.
    Object* OnMap(const std::string& path) {
        Transform* t = GameplayManager::CurrentMap()->transform().Find(path);
        return t ? &t->object() : nullptr;
    }
    // Where a point of the floor (world x, z) is on the screen.
    Vec2 Screen(float x, float z) {
        // The projection gives fractions of the screen, so 0.5 across becomes half the screen's
        // width in pixels.
        Vec3 vp;
        EXPECT_TRUE(e->worldToViewport(SurfacePoint(*e, x, z), vp));
        return {vp.x * e->screenSize.x, vp.y * e->screenSize.y};
    }
    // One call is one frame of input. Repeated calls with down set drag the finger, and a call
    // with it cleared lifts the finger and ends the stroke.
    void Finger(bool down, Vec2 at) {
        e->input.Feed(down, at);
        e->Step();
    }
    // Finds a slot by the name of its button's object, passing over slots without a button. The
    // pointer leads into the live bar and ends with the scene.
    const Slot* SlotOf(const std::string& name) {
        for (auto& s : bar().slots)
            if (s.button && s.button->object().name == name) return &s;
        return nullptr;
    }
    std::string Label(const Slot& s) { return s.button->object().GetComponentInChildren<ItemCount>()->itemCount->text; }
    std::string Sprite(const Slot& s) {
        return s.button->object().GetComponentInChildren<ItemCount>()->itemImg->sprite.path;
    }
};

}  // namespace

// Covers the badge's three forms: FREE at 0, the plain number, and 99+ for 150. A press opens the
// arrows in every case but lowers the count only if there is one to take, so 0 stays 0 and 150
// becomes 149.
TEST_F(HintsAndItems, TheBadgeReadsTheHintsOwnedAndAPressTakesOneOnlyAboveZero) {
    const struct {
        int owned;
        const char* badge;
        int after;
    } cases[] = {{0, "FREE", 0}, {1, "1", 0}, {12, "12", 11}, {150, "99+", 149}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.owned);
        Boot("\"hints\": " + std::to_string(c.owned));
        ASSERT_TRUE(ButtonShown()) << "a replay opens on the drawing with the button up";
        EXPECT_EQ(screen().hintsBadge->text, c.badge);
        EXPECT_FALSE(Hints().activeSelf());
        // The id starts at -1 to show that nothing was raised. The token's address identifies the
        // subscriber, and it must be unsubscribed before these locals go out of scope, because the
        // callback writes to one of them.
        int raised = -1, token = 0;
        EventManager::DisableObstacles.Subscribe(&token, 1, [&](int id) { raised = id; });
        EXPECT_TRUE(test::PressButton(*e, "OnClick_ShowHints"));
        EventManager::DisableObstacles.Unsubscribe(&token, 1);
        EXPECT_TRUE(Hints().activeInHierarchy()) << "the arrows open, also at 0";
        EXPECT_FALSE(ButtonShown());
        EXPECT_EQ(raised, 10);
        EXPECT_EQ(user().hints, c.after);
        // Unlike the items in the bar, a hint is not saved at the press, so the stored count still
        // has its old value.
        EXPECT_EQ(Stored()["hints"], c.owned) << "taken in memory, saved with the next save";
        EXPECT_FALSE(creator().stroking()) << "the press drew nothing";
        EXPECT_FALSE(screen().faultShown());
    }
}

// The button stays up while the stroke has five points or fewer and goes at the sixth. A refused
// stroke brings it back without costing a hint.
TEST_F(HintsAndItems, ARefusedStrokeShowsTheButtonAndTheSixthPointHidesIt) {
    Boot(R"("hints": 2)");
    Vec3 start = *NamedPoint(*e, "start");
    Finger(true, Screen(start.x, start.z));
    int hiddenAt = -1;
    // Drags away from the start in steps of 0.3 and stops as soon as the button has gone. If it
    // does not go within 16 steps, the mark stays at -1 and the check after the loop fails.
    for (int k = 1; k <= 16 && hiddenAt < 0; ++k) {
        Finger(true, Screen(start.x, start.z + 0.3f * float(k)));
        if (creator().points.size() <= 5) {
            EXPECT_TRUE(ButtonShown()) << creator().points.size() << " points";
        } else {
            EXPECT_FALSE(ButtonShown());
            hiddenAt = int(creator().points.size());
        }
    }
    EXPECT_EQ(hiddenAt, 6);
    // Calls the show directly in the middle of the stroke; the next frame of dragging has to hide
    // the button again.
    screen().showHintButton();  // the camera's delay running out mid-stroke
    Finger(true, Screen(start.x, start.z + 5));
    EXPECT_FALSE(ButtonShown()) << "hidden again in every frame of the stroke";
    Finger(false, Screen(start.x, start.z + 5));  // short of the toilet
    EXPECT_TRUE(ButtonShown()) << "a refused stroke brings it back";
    EXPECT_EQ(screen().hintsBadge->text, "2");
}

// A refused stroke normally brings the button back, as the test before shows. With the arrows
// already open it must not, so the count stays at 2 after the single press.
TEST_F(HintsAndItems, OnceTheHintsAreOpenTheButtonStaysAway) {
    Boot(R"("hints": 3)");
    EXPECT_TRUE(test::PressButton(*e, "OnClick_ShowHints"));
    Vec3 start = *NamedPoint(*e, "start");
    Finger(true, Screen(start.x + 4, start.z));  // off the start: refused
    Finger(false, Screen(start.x + 4, start.z));
    EXPECT_FALSE(ButtonShown()) << "a second press would take a hint for nothing";
    EXPECT_EQ(user().hints, 2);
    EXPECT_TRUE(Hints().activeInHierarchy());
}

// Starts on the main screen and not in a replay, so the button has to wait for the camera. The
// looks at 1.0 s and 1.4 s after the press lie on either side of the 1.2 s delay.
TEST_F(HintsAndItems, FromTheMainScreenTheButtonFollowsTheDrawingView) {
    Boot(R"("hints": 1, "CurrentLevel": 0)", false);  // the first level plays offline too
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(test::PressButton(*e, "OnClick_TapToFight"));
    e->RunSeconds(1.0f);
    EXPECT_FALSE(ButtonShown());
    e->RunSeconds(0.4f);
    EXPECT_TRUE(ButtonShown()) << "1.2 s after the drawing view went live";
}

TEST_F(HintsAndItems, AMapWithoutHintsShowsNoButton) {
    WriteMap(false);
    Boot(R"("hints": 4)");
    // Asks for the button outright, so its absence comes from the map and not from a delay still
    // running.
    screen().showHintButton();
    EXPECT_FALSE(ButtonShown());
}

// At zero an item has no label, an _off picture, a dim back and a button that cannot be pressed.
// From one upwards it reads x1 or x12 and is ready.
TEST_F(HintsAndItems, CountersAtZeroOneAndTwelve) {
    for (int n : {0, 1, 12}) {
        SCOPED_TRACE(n);
        std::string c = std::to_string(n);
        Boot("\"bombItems\": " + c + ", \"freezeItems\": " + c + ", \"disableTraps\": " + c + ", \"invisibleBoxes\": " + c);
        for (const char* name : {"Bomb", "Freeze", "TrapBreaker", "Box"}) {
            SCOPED_TRACE(name);
            const Slot* s = SlotOf(name);
            ASSERT_TRUE(s);
            EXPECT_EQ(Label(*s), n == 0 ? "" : "x" + c);
            EXPECT_EQ(Sprite(*s).ends_with("_off.png"), n == 0) << Sprite(*s);
            EXPECT_EQ(s->button->interactable, n > 0);
            EXPECT_EQ(s->back->color.a, n > 0 ? bar().readyColor.a : bar().dimColor.a);
        }
    }
}

// Starts with two of each, so one is still owned after the first use and a refused second use is
// due to the once-a-level rule, not to an empty stock. The stored count is read straight after
// each press to show that the payment is saved at once.
TEST_F(HintsAndItems, EachItemActsOnceAndIsPaidForInTheSameSave) {
    Boot(R"("bombItems": 2, "freezeItems": 2, "disableTraps": 2, "invisibleBoxes": 2)");
    Object* guard = OnMap("Guard");
    Object* far = OnMap("FarGuard");

    EXPECT_TRUE(test::PressButton(*e, "OnClick_UseBomb"));
    // From the player's start at (0, -7), Guard at (3, 4) is about 11.4 away and FarGuard at (-3,
    // 6) about 13.3, so the bomb must take Guard.
    EXPECT_FALSE(guard->activeSelf()) << "the guard nearest the character is blown away";
    EXPECT_TRUE(far->activeSelf());
    EXPECT_EQ(Stored()["bombItems"], 1);
    EXPECT_FALSE(bar().Use(0)) << "once a level";
    EXPECT_EQ(user().bombItems, 1);
    EXPECT_TRUE(SlotOf("Bomb")->usedMark->activeSelf());
    EXPECT_FALSE(SlotOf("Bomb")->button->interactable);

    EXPECT_TRUE(test::PressButton(*e, "OnClick_UseFreeze"));
    // The payment is already saved here, before the freeze has reached anyone; the effect needs
    // the few frames that follow.
    EXPECT_EQ(Stored()["freezeItems"], 1);
    // The frozen bomb's burst goes off at the guard; its ice blast does the freezing.
    e->RunFrames(3);
    // Guard has been blown away, so FarGuard is the one left to freeze.
    Enemy* frozen = far->GetComponent<Enemy>();
    EXPECT_TRUE(frozen->frozen());
    EXPECT_FALSE(frozen->enemyMover()->canMove);
    EXPECT_FALSE(frozen->cone()->enabled()) << "a frozen guard sees nothing";
    // Compares the material pointers themselves on every skinned part of the model, inactive ones
    // included, so no part may keep its former look.
    for (auto* r : frozen->model->GetComponentsInChildren<SkinnedMeshRenderer>(true))
        EXPECT_EQ(r->sharedMaterial(), frozen->materials[0].ptr.get()) << "the whole body wears the frozen look";

    LaserWall* laser = OnMap("LaserWall")->GetComponent<LaserWall>();
    ASSERT_TRUE(laser && laser->laserWall);
    EXPECT_TRUE(test::PressButton(*e, "OnClick_UseTrapBreaker"));
    EXPECT_FALSE(laser->laserWall->GetComponent<Collider>()->enabled()) << "the laser wall is off";
    EXPECT_EQ(Stored()["disableTraps"], 1);

    ItemsManager* items = GameplayManager::CurrentPlayer()->itemsManager.get();
    EXPECT_TRUE(test::PressButton(*e, "OnClick_UseBox"));
    EXPECT_TRUE(items->inBox());
    EXPECT_EQ(Stored()["invisibleBoxes"], 1);
    // Calls the bar directly, past the button, to show that the bar itself refuses the second use.
    EXPECT_FALSE(bar().Use(4));
    EXPECT_TRUE(items->inBox()) << "a second press does not take the box off again";
}

TEST_F(HintsAndItems, AUsedItemIsGoneAfterARestart) {
    Boot(R"("bombItems": 1)");
    EXPECT_TRUE(test::PressButton(*e, "OnClick_UseBomb"));
    // Reloads the scene within the same engine. Boot would write a new record and hide whether the
    // spent bomb was really saved.
    e->scenes().LoadSceneNow("Level 1");
    e->RunFrames(3);
    EXPECT_EQ(user().bombItems, 0);
    EXPECT_EQ(Stored()["bombItems"], 0);
    EXPECT_TRUE(OnMap("Guard")->activeSelf()) << "the level itself starts afresh";
    const Slot* s = SlotOf("Bomb");
    EXPECT_EQ(Label(*s), "");
    EXPECT_FALSE(s->button->interactable);
    // The mark for an item used in this level is gone after the restart; the button is off now
    // because none are left.
    EXPECT_FALSE(s->usedMark->activeSelf());
}

// Even with three bombs in stock the bar fades out and stops taking input once the path is taken.
// The direct call to Use shows that the refusal does not depend on the faded buttons alone.
TEST_F(HintsAndItems, OnceThePathIsTakenTheBarStandsAside) {
    Boot(R"("bombItems": 3)");
    creator().canCall = false;  // as an accepted stroke leaves it
    // Gives the fade time to finish.
    e->RunSeconds(0.5f);
    EXPECT_FALSE(bar().group->interactable);
    EXPECT_LT(bar().group->alpha, 0.01f);
    EXPECT_FALSE(bar().Use(0));
    EXPECT_EQ(user().bombItems, 3);
}

// Finds the buttons by their handlers and compares where their centres lie across the screen: the
// items are left of the hints button by default and right of it for left-handed play.
TEST_F(HintsAndItems, LeftHandedMirrorsTheBarAndTheButton) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left);
        Boot(R"("hints": 1, "bombItems": 1, "freezeItems": 1, "disableTraps": 1, "invisibleBoxes": 1)", true, left);
        std::vector<float> items;
        float hints = -1;
        for (auto& b : e->GetSystem<UiSystem>()->ActiveButtons())
            for (auto& h : b.handlers) {
                if (h.starts_with("OnClick_Use")) items.push_back(b.screenCenter.x);
                if (h == "OnClick_ShowHints") hints = b.screenCenter.x;
            }
        ASSERT_EQ(items.size(), 4u);
        // The position starts at -1, so this fails if no hints button was found.
        ASSERT_GE(hints, 0);
        // The bar and the button trade sides.
        auto [lo, hi] = std::minmax_element(items.begin(), items.end());
        // Compares the item closest to the hints button, the leftmost or the rightmost, so one
        // comparison holds for all four.
        if (left) EXPECT_GT(*lo, hints);
        else EXPECT_LT(*hi, hints);
    }
}
