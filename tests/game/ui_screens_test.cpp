// The level canvas as shipped: the screen table, the online gate on the main screen
// and the result panels, the end-game delay, the hints button and the lucky wheel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/ui_system.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/screens.h"
#include "game/ui/gui_manager.h"
#include "game/ui/lucky_wheel.h"
#include "support/http_server.h"
#include "support/game_level.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Boots a real engine on a small level scene that holds the shipped canvas template, then drives
// it the way the game does, by button handlers, direct GUI calls and stepped frames. Boot has to
// come first in a test, because the accessors dereference singletons that exist only once the
// scene is loaded. Checks read three places: the screen table from ScreensShown, the user record
// in memory or as stored, and the active state of named canvas objects. Offline cases pair a
// network mode with a local probe server, so the gate's decision and the requests it sends can
// both be checked. One wheel test stands apart from the fixture and builds its objects by hand.
struct Screens : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;

    // The UI files are copied as shipped, while the config, player, map and scene are minimal ones
    // written here. All six level entries name the same map, so a test can start at CurrentLevel 4
    // or advance a level without needing more map files.
    void SetUp() override {
        for (const char* dir : {"templates/ui", "ui", "ui/sprites"}) files.CopyShipped(dir);
        files.Write("config/am.json", R"({"levels": ["maps/m.json", "maps/m.json", "maps/m.json", "maps/m.json",
            "maps/m.json", "maps/m.json"], "players": "templates/p.json", "mainCharacters": [{}, {}, {}]})");
        files.Write("templates/p.json", R"({"object": {"name": "Player", "tag": "Player", "components": [{"type": "Character"}]}})");
        files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [{"type": "MapElement", "timeLimit": 10}],
            "children": [{"name": "Hints", "tag": "Hints"}]}})");
        files.Write("scenes/Level 1.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "Spawner", "components": [{"type": "GameplayManager"}, {"type": "MapSpawner"}]},
            {"name": "Canvas", "template": "templates/ui/level_canvas.json"}]})");
    }

    // A fresh engine on the level scene with this record, network mode and probe.
    void Boot(const std::string& record, NetworkMode network = NetworkMode::Unreachable, const std::string& probe = "") {
        // Destroys the old engine before the next one is built. The assignment below would
        // otherwise construct the new engine while the old one was still alive. A test may
        // therefore call Boot several times, but references taken before the call are dead after
        // it.
        e.reset();
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        PlatformConfig pc;
        pc.dataDir = files.root + "/data";
        pc.network = network;
        // An empty probe address falls back to a local port on which nothing is expected to
        // listen, so an unreachable network fails the check unless a test passes its own server.
        pc.probeUrl = probe.empty() ? "http://127.0.0.1:1/" : probe;
        // The record has to be stored before the scene loads, because the DataManager that reads
        // it is an object of that scene.
        EnablePlatform(*e, pc).settings().SetString("USERDATA", record);
        EnablePhysics(*e);
        EnableUi(*e);
        SetUpGame(*e);
        e->scenes().LoadSceneNow("Level 1");
        e->RunFrames(2);
    }
    DataManager::UserData& user() { return *DataManager::Instance()->userData; }
    // Looked up again on every call. A level reload replaces the GuiManager, so a reference kept
    // across one would dangle; tests that watch for a reload hold a Weak instead.
    GuiManager& gui() { return *GuiManager::Instance(); }
    EndgameScreen& endgame() { return *gui().endgameScreen; }
    Json shown() { return ScreensShown(*e); }
    // Walks a slash-separated path from each root object in turn and reports whether the object
    // found is active together with all its ancestors. Where siblings share a name, the last one
    // is followed.
    bool Active(const std::string& path) {
        for (Object* r : e->RootObjects()) {
            Transform* t = &r->transform();
            std::stringstream ss(path);
            std::string part;
            bool first = true, ok = true;
            while (std::getline(ss, part, '/')) {
                // The first part names the root itself. With the wrong root, ok stays false for
                // the rest of the walk, since later parts can only clear it.
                if (first) { ok = r->name == part; first = false; continue; }
                Transform* next = nullptr;
                for (auto* c : t->children()) if (c->object().name == part) next = c;
                if (!next) { ok = false; break; }
                t = next;
            }
            if (ok) return t->object().activeInHierarchy();
        }
        // A path that matches nothing fails the test. Without this, a renamed object would pass
        // every check that expects it to be inactive.
        ADD_FAILURE() << "no object " << path;
        return false;
    }
    // Presses the button bound to `handler` through the pointer, as a player would.
    void Press(const std::string& handler) { ASSERT_TRUE(test::PressButton(*e, handler)); }
    // Steps (sleeping a little, like real frames) until `done` or about 5 s of frames.
    void StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            e->Step();
            // The probe goes over a real socket and needs wall-clock time, which stepping frames
            // alone would not give it.
            usleep(2000);
        }
    }
    // Wins or loses the level and waits out the end-game delay.
    void EndLevel(bool win) {
        gui().OnEndgame(win);
        // Just over the 2.5 s delay. After a loss the lose panel is then open; a win has only
        // reached the tap screen, so those tests go on to call OpenWinPanel.
        e->RunSeconds(2.6f);
    }
};

Json Table(bool main, bool inGame, bool endgame, bool skin) {
    return {{"main", main}, {"inGame", inGame}, {"endgame", endgame}, {"skin", skin}};
}
// ScreensShown also reports keys such as tapScreen and losePanel. Keeping just these four lets the
// result be compared with Table by plain equality.
Json Pick(const Json& s) { return {{"main", s["main"]}, {"inGame", s["inGame"]}, {"endgame", s["endgame"]}, {"skin", s["skin"]}}; }

}  // namespace

TEST_F(Screens, EachOperationLeavesOneScreenAndItsFlag) {
    Boot(R"({"CurrentLevel": 4})");
    EXPECT_EQ(Pick(shown()), Table(true, false, false, false));
    EXPECT_TRUE(gui().InMainScreen());
    // CurrentLevel counts from 0 and the label from 1, so a stored 4 reads as level 5.
    EXPECT_EQ(gui().mainScreen->levelText->text, "LEVEL 5");

    // inMain is not simply the visible screen. OnStartGame sets it and OnTapToFight clears it,
    // while the skin and end-game screens leave it as it was. EndGameScreen therefore appears
    // twice, once with true carried over and once with false. The steps build on each other, so
    // their order matters.
    struct Step { const char* op; Json table; bool inMain; };
    for (const Step& s : {Step{"OnTapToFight", Table(false, true, false, false), false},
                          Step{"OnStartGame", Table(true, false, false, false), true},
                          Step{"OnSkinScreen", Table(false, false, false, true), true},
                          Step{"EndGameScreen", Table(false, false, true, false), true},
                          Step{"OnTapToFight", Table(false, true, false, false), false},
                          Step{"EndGameScreen", Table(false, false, true, false), false}}) {
        SCOPED_TRACE(s.op);
        std::string op = s.op;
        // EndGameScreen takes an argument, so it is called directly; the others are invoked by
        // name, as the buttons do.
        if (op == "EndGameScreen") gui().EndGameScreen(false);
        else gui().CallMethod(op);
        e->Step();
        EXPECT_EQ(Pick(shown()), s.table);
        EXPECT_EQ(gui().InMainScreen(), s.inMain);
    }
}

TEST_F(Screens, ReplayOpensOnTheInGameScreenWithTapToPlayHidden) {
    Boot(R"({"CurrentLevel": 2, "isPlaying": true})");
    EXPECT_EQ(Pick(shown()), Table(false, true, false, false));
    EXPECT_FALSE(gui().InMainScreen());
    EXPECT_FALSE(gui().mainScreen->btnTapToPlay->object().activeSelf());
}

TEST_F(Screens, TapToPlayBehindTheOnlineGate) {
    struct Case {
        const char* name;
        int level;
        NetworkMode network;
        int probeStatus;  // -1: no server at the probe address
        bool plays;
        int requests;
    };
    // In the two cases that expect no request a server is running all the same, so a request sent
    // by mistake would be counted. The reachable case answers 500, which shows that the answer has
    // no say when the network mode already allows play.
    for (const Case& c : {Case{"first level offline: no request", 0, NetworkMode::Unreachable, 200, true, 0},
                          Case{"reachable: no request", 4, NetworkMode::Reachable, 500, true, 0},
                          Case{"unreachable, probe answers 200", 4, NetworkMode::Unreachable, 200, true, 1},
                          Case{"unreachable, probe answers 404", 4, NetworkMode::Unreachable, 404, false, 1},
                          Case{"unreachable, nothing listens", 4, NetworkMode::Unreachable, -1, false, 0}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::HttpServer> server;
        // With -1 no server is made, and Boot receives an empty address and uses its dead port.
        // The server lives until the end of the iteration, so it outlasts the wait for the check.
        if (c.probeStatus >= 0) server = std::make_unique<test::HttpServer>(c.probeStatus);
        Boot("{\"CurrentLevel\": " + std::to_string(c.level) + "}", c.network, server ? server->url("/probe") : "");
        Press("OnClick_TapToFight");
        // Waits for either outcome, so a wrong decision ends the wait quickly and is caught by the
        // checks below instead of using up all the frames.
        StepUntil([&] { return shown()["inGame"] || Active("Canvas/MainScreen/NoInternetPopup"); });
        EXPECT_EQ(bool(shown()["inGame"]), c.plays);
        EXPECT_EQ(Active("Canvas/MainScreen/NoInternetPopup"), !c.plays);
        EXPECT_EQ(gui().mainScreen->btnTapToPlay->object().activeSelf(), c.plays) << "the button goes when the check fails";
        if (server) {
            EXPECT_EQ(server->requests(), c.requests);
            // The request line is compared only where a request is expected. The check asks with
            // HEAD, so no page body is fetched.
            if (c.requests) {
                EXPECT_EQ(server->lastRequestLine(), "HEAD /probe HTTP/1.1");
            }
        }
        if (!c.plays) {
            // The popup says what to do and offers the way to do it.
            auto* body = e->Find("Body");
            ASSERT_NE(body, nullptr);
            EXPECT_NE(body->GetComponent<Text>()->text.find("Wi-Fi"), std::string::npos);
            // The popup's button shares its handler with the main one. The main button is already
            // hidden at this point, so the one found here belongs to the popup.
            EXPECT_NE(ButtonCentre(*e, "OnClick_TapToFight"), std::nullopt) << "TRY AGAIN";
        }
    }
}

TEST_F(Screens, EndgameTwiceWithinTheDelayShowsTheSecondResult) {
    Boot(R"({})");
    // The win is asked for at 0 s and the loss at 1.0 s. The end-game screen is still absent at
    // 2.4 s, is up with the tap screen by 2.6 s, and shows the lose panel by 3.6 s, which is 2.6 s
    // after the second call.
    gui().OnTapToFight();
    gui().OnEndgame(true);
    e->RunSeconds(1.0f);
    gui().OnEndgame(false);
    e->RunSeconds(1.4f);
    EXPECT_FALSE(shown()["endgame"]) << "2.5 s have not passed yet";
    e->RunSeconds(0.2f);
    EXPECT_TRUE(shown()["endgame"]);
    EXPECT_TRUE(shown()["tapScreen"]);
    EXPECT_FALSE(shown()["losePanel"]);
    e->RunSeconds(1.0f);
    EXPECT_FALSE(shown()["tapScreen"]);
    EXPECT_TRUE(shown()["losePanel"]);
    EXPECT_FALSE(shown()["winPanel"]);
    // The win that was asked for first leaves no trace in the loss count, and the loss is counted
    // once.
    EXPECT_EQ(user().lostTime, 1);
}

TEST_F(Screens, AnEndAskedForEveryFrameIsShownOnce) {
    // The character's end state is re-decided every frame: the same outcome asked for
    // again, pending or shown, starts no second delay.
    Boot(R"({})");
    gui().OnTapToFight();
    size_t routines = e->scheduler.routineCount();
    // 200 frames at 1/60 s are about 3.3 s, longer than the 2.5 s delay, so the loss is asked for
    // both while it is pending and after its panel has opened.
    for (int frame = 0; frame < 200; ++frame) {
        gui().OnEndgame(false);
        e->Step();
    }
    EXPECT_EQ(gui().endgameRequests(), 1);
    // One routine more than before is allowed, for the end-game delay itself. A delay started per
    // frame would push the count far beyond that.
    EXPECT_LE(e->scheduler.routineCount(), routines + 1);
    EXPECT_TRUE(shown()["losePanel"]);
    EXPECT_EQ(user().lostTime, 1) << "the lose panel opened once";
}

TEST_F(Screens, HintsButtonWithNoHintsStillOpensTheOverlay) {
    Boot(R"({"hints": 0})");
    int raised = -1;
    int token = 0;
    // The handler writes to a local by reference, so it has to be unsubscribed before this test
    // returns. The token's address and the number identify it again for that.
    EventManager::DisableObstacles.Subscribe(&token, 1, [&](int id) { raised = id; });
    gui().OnTapToFight();
    e->Step();
    InGameScreen& s = *gui().inGameScreen();
    EXPECT_FALSE(s.btnHints->object().activeSelf()) << "hidden on the screen's first frame";
    // Called directly, because the hidden button cannot be pressed through the pointer.
    s.OnClick_ShowHints();
    EventManager::DisableObstacles.Unsubscribe(&token, 1);
    EXPECT_TRUE(e->FindWithTag("Hints") != nullptr);
    EXPECT_EQ(raised, 10);
    // Asking for hints with none left must not take the count below zero.
    EXPECT_EQ(user().hints, 0);
    EXPECT_TRUE(s.isBtnHintOn);
}

TEST_F(Screens, TimeBarFollowsTheLimitAndStopsAtZero) {
    Boot(R"({})");
    gui().OnTapToFight();
    e->Step();
    InGameScreen& s = *gui().inGameScreen();
    e->RunSeconds(1.05f);
    EXPECT_FLOAT_EQ(s.timeBar->value, 10);
    EXPECT_FLOAT_EQ(s.timeBar->maxValue, 10);
    EXPECT_TRUE(s.IsInvoking("timeBarDown"));
    // The bar reads the limit from the current map, so clearing the field there is enough: within
    // 0.1 s the bar is empty and its repeating call has ended.
    GameplayManager::Instance()->mapSpawner()->currentMap()->timeLimit = 0;
    e->RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(s.timeBar->normalized(), 0);
    EXPECT_FALSE(s.IsInvoking("timeBarDown"));
}

TEST_F(Screens, WinPanelRewards) {
    struct Case {
        const char* name;
        const char* button;
        // Raw JSON, spliced into the record below. An empty list means that no skin is left to
        // win, which decides whether the bonus leads to the gift screen.
        const char* canUnlock;
        int gold, level;
        bool reloads, compsShown;
    };
    // The plain button pays 100. The bonus button pays 100 times the wheel's value, which is 3
    // this soon after the panel opens, so 300. Only the bonus with skins left stays on the scene;
    // the other three cases reload it.
    for (const Case& c : {Case{"plain, no skins left", "OnClick_NoThanks", "[]", 100, 1, true, true},
                          Case{"plain, skins left", "OnClick_NoThanks", "[1,2]", 100, 1, true, false},
                          Case{"bonus, no skins left", "OnClick_Ads", "[]", 300, 1, true, true},
                          Case{"bonus, skins left: the gift screen goes on and advances the level", "OnClick_Ads", "[1,2]", 300, 1, false, false}}) {
        SCOPED_TRACE(c.name);
        Boot(std::string(R"({"Gold": 0, "isPlaying": true, "UnlockedSkinIds": [0], "CanUnlockSkinIds": )") + c.canUnlock + "}",
             NetworkMode::Reachable);
        EndLevel(true);
        endgame().OpenWinPanel();
        e->Step();
        WinPanel& w = *endgame().winPanel;
        EXPECT_FALSE(user().isPlaying) << "a win ends a replay";
        EXPECT_EQ(w.coin->text, "+100");
        EXPECT_EQ(w.adsCoin->text, "+300 <sprite=0>");
        // A Weak empties when its object is destroyed, so this tells a reload from a scene that
        // stayed.
        Weak<GuiManager> before(&gui());
        uint64_t commits = DataManager::Instance()->store()->commits();
        Press(c.button);
        // Paid and advanced in one write, also on the way to the gift screen: a kill in
        // between can never pay twice.
        EXPECT_EQ(DataManager::Instance()->store()->commits() - commits, 1u);
        // Parsed from the stored text, since the record in memory could be ahead of what was
        // written.
        EXPECT_EQ(Json::parse(DataManager::Instance()->store()->GetString("USERDATA"))["CurrentLevel"], c.level);
        EXPECT_EQ(user().Gold, c.gold);
        EXPECT_EQ(user().CurrentLevel, c.level);
        // A reload builds the next level during the frames before it shows it.
        if (c.reloads)
            for (int i = 0; i < 60 && before; ++i) e->Step();
        EXPECT_EQ(!before, c.reloads) << "the level scene reloads";
        // w points into the old canvas, so it may be read only where the scene was not reloaded.
        if (!c.reloads) {
            EXPECT_EQ(w.panelComps->activeSelf(), c.compsShown);
        } else {
            EXPECT_EQ(Pick(shown()), Table(true, false, false, false)) << "the next level opens on the main screen";
        }
    }
}

TEST_F(Screens, ResultPanelsOfflineShowTheirPopupAndStay) {
    Boot(R"({"Gold": 5, "CurrentLevel": 2})", NetworkMode::Unreachable, "http://127.0.0.1:1/");
    EndLevel(true);
    endgame().OpenWinPanel();
    e->Step();
    Press("OnClick_NoThanks");
    StepUntil([&] { return Active("Canvas/EndgameScreen/WinPanel/NoInternetPopup"); });
    EXPECT_TRUE(Active("Canvas/EndgameScreen/WinPanel/NoInternetPopup"));
    EXPECT_FALSE(Active("Canvas/EndgameScreen/WinPanel/Fit/PanelComps"));
    // The reward is held back along with the level: gold stays at 5 and the level at 2 while the
    // check fails.
    EXPECT_EQ(user().Gold, 5);
    EXPECT_EQ(user().CurrentLevel, 2);

    Boot(R"({"CurrentLevel": 2})", NetworkMode::Unreachable, "http://127.0.0.1:1/");
    EndLevel(false);
    Weak<GuiManager> before(&gui());
    Press("OnClick_Replay");
    StepUntil([&] { return Active("Canvas/EndgameScreen/LosePanel/NoInternetPopup"); });
    EXPECT_TRUE(Active("Canvas/EndgameScreen/LosePanel/NoInternetPopup"));
    EXPECT_FALSE(Active("Canvas/EndgameScreen/LosePanel/Panel/Replay"));
    EXPECT_FALSE(Active("Canvas/EndgameScreen/LosePanel/Panel/LoseImage"));
    // The replay flag must stay off as well, or the next start would open straight in play for a
    // replay that never began.
    EXPECT_FALSE(user().isPlaying);
    EXPECT_TRUE(before) << "no reload";
}

TEST_F(Screens, LostTimeCountsEveryLossAndReplayGoesStraightIntoPlay) {
    Boot(R"({"lostTime": 0})", NetworkMode::Reachable);
    for (int i = 0; i < 3; ++i) {
        EndLevel(false);
        EXPECT_TRUE(shown()["losePanel"]);
        // Taken before the press, so that the loop below can see the load happen. It gives up
        // after 60 frames, and the checks then fail instead of hanging.
        int loads = e->scenes().loadCount();
        Press("OnClick_Replay");
        for (int i = 0; i < 60 && e->scenes().loadCount() == loads; ++i) e->Step();
        e->Step();
        EXPECT_TRUE(user().isPlaying);
        EXPECT_EQ(Pick(shown()), Table(false, true, false, false)) << "the reload opens in play";
    }
    // The count has come through three reloads, one loss being added per round.
    EXPECT_EQ(user().lostTime, 3);
}

// The wheel stepped by hand: the pointer set to each angle, then one update.
TEST(LuckyWheelSteps, ValuesFollowTheBandsEntered) {
    Engine e(test::QuietDef());
    Object* root = e.CreateObject("Panel");
    auto* panel = root->AddComponent<WinPanel>();
    Object* label = e.CreateObject("AdsCoin", &root->transform());
    panel->adsCoin = label->AddComponent<RichText>();
    panel->adsCoin->text = "authored";
    Object* pointer = e.CreateObject("Pointer", &root->transform());
    auto* wheel = root->AddComponent<LuckyWheel>();
    wheel->winPanel = panel;
    wheel->wheelPointerTransform = pointer;
    int values[] = {2, 3, 5, 3, 2};
    float edges[] = {150, 126, 102, 78, 54, 30};
    // Neighbouring bands share an edge and are 24 degrees wide: band 0 runs from 150 to 126 and is
    // worth 2, band 1 from 126 to 102 and is worth 3, and so on down to band 4, from 54 to 30.
    for (int i = 0; i < 5; ++i) wheel->wheelInfos.push_back({values[i], edges[i], edges[i + 1]});
    EXPECT_EQ(wheel->Validate(), "");
    e.Step();
    // Pointer angle (degrees of its up direction) -> z rotation of 90 less.
    auto point = [&](float angle) {
        // Calls the update itself right after turning the pointer, so each call to point is
        // exactly one update with no frame in between.
        pointer->transform().SetRotation(Quat::Euler({0, 0, angle - 90}));
        wheel->OnUpdateWheel();
    };
    point(140);
    // 140 lies inside band 0, where the wheel starts. The panel keeps its initial 3 although that
    // band is worth 2, because the value changes only when a band is entered.
    EXPECT_EQ(panel->adsValue, 3) << "no crossing yet";
    EXPECT_EQ(panel->adsCoin->text, "authored");
    // Swing right, back left, and right again; the pointer sits in each band once.
    float swing[] = {114, 90, 66, 42, 66, 90, 114, 138, 114, 90};
    // Each angle is the middle of a band: 114 is band 1, 90 band 2, 66 band 3 and 42 band 4. The
    // index then falls back to 0 at 138 and rises again, so both turning points are covered.
    int expectIdx[] = {1, 2, 3, 4, 3, 2, 1, 0, 1, 2};
    int expectVal[] = {3, 5, 3, 2, 3, 5, 3, 2, 3, 5};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        point(swing[k]);
        EXPECT_EQ(wheel->_currentWheelIndex, expectIdx[k]);
        EXPECT_EQ(panel->adsValue, expectVal[k]);
        EXPECT_EQ(wheel->CurrentWheelMulValue(), expectVal[k]);
        EXPECT_EQ(panel->adsCoin->text, "+" + std::to_string(100 * expectVal[k]) + " <sprite=0>");
    }
    // A jump across several bands still moves one band per update.
    point(35);
    // The last update left the wheel in band 2. An angle of 35 belongs to band 4, yet one update
    // takes the index only to 3.
    EXPECT_EQ(wheel->_currentWheelIndex, 3);
    EXPECT_EQ(wheel->_wheelRotateDirection, 1);
    // Enabling again starts from the first band, moving on.
    root->SetActive(false);
    root->SetActive(true);
    // The pointer still stands at 35, so the reset comes from enabling the wheel and not from
    // where the pointer is.
    EXPECT_EQ(wheel->_currentWheelIndex, 0);
    EXPECT_EQ(wheel->_wheelRotateDirection, 1);

    // A single band gives the pointer nothing to swing between, and Validate answers with a
    // message instead of an empty string.
    wheel->wheelInfos.resize(1);
    EXPECT_NE(wheel->Validate(), "");
}

// The shipped wheel: its swing animation drives the bonus through every band.
TEST_F(Screens, ShippedWheelSwingsThroughEveryBand) {
    Boot(R"({})", NetworkMode::Reachable);
    EndLevel(true);
    endgame().OpenWinPanel();
    std::set<int> seen;
    std::vector<int> order;
    WinPanel& w = *endgame().winPanel;
    for (int i = 0; i < 60 * 5; ++i) {
        e->Step();
        // Records a value only when it changes, so order holds the sequence of values and not one
        // entry per frame.
        if (order.empty() || order.back() != w.adsValue) order.push_back(w.adsValue);
        seen.insert(w.adsValue);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 5}));
    ASSERT_GE(order.size(), 8u);
    // The starting 3 and a first band also worth 3 merge into one entry. 5, 3, 2 then completes
    // the swing one way, and 3, 5, 3, 2 is the way back.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 8), (std::vector<int>{3, 5, 3, 2, 3, 5, 3, 2}));
    EXPECT_EQ(w.adsCoin->text, "+" + std::to_string(100 * w.adsValue) + " <sprite=0>");
}
