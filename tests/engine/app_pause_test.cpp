// Pausing when the app goes away: which lifecycle events pause and resume, what stands
// still while paused (time, routines, hooks, the pointer) and what goes on.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

struct Counter : Component {
    INK_COMPONENT(Counter, Component)
public:
    // One counter for the frame hook and one for the routine, because a pause has to stop both.
    int updates = 0, secondsPassed = 0;
    std::vector<bool> pauses;
    static void Describe(auto& t) { (void)t; }
    void Start() override { StartRoutine(Tick()); }
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    // Never ends by itself; each pass waits one second and then counts it, so a wait cut by a
    // pause shows up as a late or early increment.
    Routine Tick() {
        for (;;) {
            co_await WaitSeconds(1);
            ++secondsPassed;
        }
    }
};
INK_REGISTER(Counter)

struct Spy : System {
    // One list for all three hooks, so that their order can be checked as well as their number.
    std::vector<std::string> calls;
    void OnPause() override { calls.push_back("pause"); }
    void OnResume() override { calls.push_back("resume"); }
    void OnPausedFrame() override { calls.push_back("pausedFrame"); }
};

struct AppPause : ::testing::Test {
    Engine e{test::QuietDef()};
    int background = 0, foreground = 0;
    // Registers the callbacks before a test body runs, so the first pause is already counted.
    void SetUp() override {
        e.onBackground.push_back([this] { ++background; });
        e.onForeground.push_back([this] { ++foreground; });
    }
};

}  // namespace

TEST_F(AppPause, EveryReasonToGoAwayPausesOnceAndComingBackFromAllResumes) {
    using E = AppEvent;
    // The backgrounds value is also compared with pauseCount, which counts pauses and not events.
    struct Case {
        const char* what;
        std::vector<E> events;
        bool paused;
        int backgrounds, foregrounds;
    };
    // The reasons to be away overlap: a second one while paused adds no pause, and regaining focus
    // does not resume a window that is still minimised. DidEnterForeground resumes even though the
    // lost focus was never reported as regained, and a FocusGained after it adds no second resume.
    const Case cases[] = {
        {"a phone going to the background", {E::FocusLost, E::WillEnterBackground}, true, 1, 0},
        {"and coming back", {E::FocusLost, E::WillEnterBackground, E::DidEnterForeground, E::FocusGained}, false, 1, 1},
        {"the foreground alone is enough", {E::WillEnterBackground, E::FocusLost, E::DidEnterForeground}, false, 1, 1},
        {"a window losing focus", {E::FocusLost}, true, 1, 0},
        {"minimised, then focus back but still minimised", {E::Minimized, E::FocusLost, E::FocusGained}, true, 1, 0},
        {"minimised and restored", {E::Minimized, E::FocusLost, E::Restored, E::FocusGained}, false, 1, 1},
        {"focus gained with nothing lost", {E::FocusGained, E::Restored}, false, 0, 0},
        {"away twice", {E::FocusLost, E::FocusGained, E::WillEnterBackground, E::DidEnterForeground}, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pause state and counts carry over from event to event, so each case needs an engine of
        // its own; the fixture's engine plays no part here.
        Engine fresh(test::QuietDef());
        int bg = 0, fg = 0;
        fresh.onBackground.push_back([&] { ++bg; });
        fresh.onForeground.push_back([&] { ++fg; });
        for (E ev : c.events) fresh.OnAppEvent(ev);
        EXPECT_EQ(fresh.paused(), c.paused);
        EXPECT_EQ(bg, c.backgrounds);
        EXPECT_EQ(fg, c.foregrounds);
        EXPECT_EQ(fresh.pauseCount(), c.backgrounds);
    }
}

TEST_F(AppPause, NothingMovesWhilePausedAndEverythingGoesOnWhereItStood) {
    auto* spy = e.AddSystem(std::make_unique<Spy>());
    Counter* c = e.CreateObject("C")->AddComponent<Counter>();
    // Ends one second and begins the next, leaving the routine half a second into its wait when
    // the pause comes.
    e.RunSeconds(1.5f);
    EXPECT_EQ(c->secondsPassed, 1);
    // A copy, not a reference, so it keeps the values from before the pause.
    const Time before = e.time;
    int updates = c->updates;

    e.NotifyBackground();
    EXPECT_EQ(c->pauses, std::vector<bool>{true});
    EXPECT_EQ(background, 1);
    // 30 seconds at 60 frames a second are 1800 steps, and each must reach the systems as a paused
    // frame in place of a normal one.
    e.RunSeconds(30);
    EXPECT_EQ(c->updates, updates) << "no frame hooks while paused";
    EXPECT_EQ(c->secondsPassed, 1) << "routines wait";
    EXPECT_EQ(e.time.time, before.time);
    EXPECT_EQ(e.time.unscaledTime, before.unscaledTime);
    EXPECT_EQ(e.time.realtimeSinceStartup, before.realtimeSinceStartup) << "real-time waits do not run out while away";
    EXPECT_EQ(e.time.frameCount, before.frameCount);
    EXPECT_EQ(std::count(spy->calls.begin(), spy->calls.end(), "pausedFrame"), 1800);

    e.NotifyForeground();
    EXPECT_EQ(c->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(spy->calls.front(), "pause");
    EXPECT_EQ(spy->calls.back(), "resume");
    // 0.5 s before the pause and 0.45 s now make 0.95 s, just short of the second; the next 0.1 s
    // brings it to 1.05 s. The margins keep the check from depending on one exact frame.
    e.RunSeconds(0.45f);
    EXPECT_EQ(c->secondsPassed, 1);
    e.RunSeconds(0.1f);
    EXPECT_EQ(c->secondsPassed, 2) << "the second that was half gone ends half a second after coming back";
}

TEST_F(AppPause, APointerHeldWhenFocusIsLostIsDroppedWithoutARelease) {
    e.input.Feed(true, {100, 200});
    e.Step();
    ASSERT_TRUE(e.input.held);
    // The pointer is dropped by the event itself; the check below comes before another Step.
    e.OnAppEvent(AppEvent::FocusLost);
    EXPECT_FALSE(e.input.held);
    e.input.Feed(true, {300, 300});  // whatever arrives while away is not read
    e.Step();
    e.OnAppEvent(AppEvent::FocusGained);
    // Gives a press fed while away, or a late release, a frame in which to appear before the three
    // checks.
    e.Step();
    EXPECT_FALSE(e.input.held);
    EXPECT_FALSE(e.input.pressed);
    EXPECT_FALSE(e.input.released) << "a release here would end the stroke as if the finger had lifted";
    e.input.Feed(true, {50, 50});
    e.Step();
    EXPECT_TRUE(e.input.pressed) << "a finger put down after coming back is a new press";
}

TEST_F(AppPause, SoundsHoldWhileAway) {
    // Passing true asks for the headless backend, so the test needs no sound device. The paused
    // state follows the notifications directly, with no Step in between.
    Audio& audio = EnableAudio(e, true);
    EXPECT_FALSE(audio.paused());
    e.NotifyBackground();
    EXPECT_TRUE(audio.paused());
    e.NotifyForeground();
    EXPECT_FALSE(audio.paused());
}
