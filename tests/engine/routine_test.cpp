// Timed routines and repeating scheduled calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_engine.h"

using namespace ink;

namespace {

// Exercises routines written as coroutines, and calls scheduled by method name, on an engine that
// is stepped by hand. Waiter has a small routine for each kind of wait under test and leaves its
// results in plain fields: a resume time, counters and a trace of strings. The tests start or
// schedule something, run a number of frames, then read those fields and the scheduler's own
// count. Sixty frames make a second, so durations can be checked as frame counts and game time can
// be told from real time.
class Waiter : public Component {
    INK_COMPONENT(Waiter, Component)
public:
    // Negative means not resumed yet; the tests loop on that, so it has to be reset before a
    // second use.
    double resumedAt = -1;
    int ticks = 0;
    int steps = 0;
    bool flag = false;
    // Invoke finds methods by the names declared here. Any other name is refused, even if the
    // class has such a method.
    static void Describe(auto& t) {
        t.method("Tick", &Waiter::Tick);
        t.method("Once", &Waiter::Once);
    }
    void Tick() { ++ticks; }
    // Cancels from inside the scheduled call, so the scheduler must cope with losing the very
    // entry it is running. It shares its counter with Tick.
    void Once() { ++ticks; CancelInvoke(); }
    Routine WaitGame(float s) {
        co_await WaitSeconds(s);
        resumedAt = engine().time.time;
    }
    Routine WaitReal(float s) {
        co_await WaitRealSeconds(s);
        resumedAt = engine().time.realtimeSinceStartup;
    }
    Routine Counter() {
        // Never ends by itself, so it runs until it is stopped or its object is deactivated or
        // destroyed. The count is one for the start plus one per frame.
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine Inner() { co_await WaitSeconds(1); steps += 10; }
    Routine Outer() {
        // Awaiting another routine suspends this one until that has run to its end, here for one
        // second of game time.
        co_await Inner();
        resumedAt = engine().time.time;
    }
    // Notes the frame and whether it resumed inside a physics step / after LateUpdate.
    std::vector<std::string> trace;
    // Adds an entry each frame, so a test clears the trace before it compares the whole of it.
    void LateUpdate() override { trace.push_back("late " + std::to_string(engine().time.frameCount)); }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        trace.push_back("end " + std::to_string(engine().time.frameCount));
    }
    Routine AtFixedStep() {
        co_await NextFixedStep();
        // The flag is read at the moment of resuming, which records where in the frame the
        // scheduler woke the routine.
        trace.push_back(engine().time.inFixedStep ? "fixed" : "not fixed");
    }
    Routine UntilFlag() {
        co_await WaitUntil([this] { return flag; });
        ++steps;
    }
};
INK_REGISTER(Waiter)

struct Routines : ::testing::Test {
    Engine e{test::QuietDef()};
    // Declared after the engine, because members are initialised in order and this one needs it.
    // The pointer is borrowed from the object.
    Waiter* w = e.CreateObject("W")->AddComponent<Waiter>();
};

}  // namespace

TEST_F(Routines, GameTimeWaitFollowsTimeScale) {
    struct Case { float scale; double expectTime; double minFrames; };
    // The game time is 2.5 s in both cases; only the frames differ. At full speed it takes 2.5 x
    // 60 = 150, and at half speed each frame adds half as much, so 300.
    for (Case c : {Case{1.0f, 2.5, 150}, Case{0.5f, 2.5, 300}}) {
        Engine eng(test::QuietDef());
        auto* x = eng.CreateObject("W")->AddComponent<Waiter>();
        eng.time.timeScale = c.scale;
        x->StartRoutine(x->WaitGame(2.5f));
        int frames = 0;
        // The limit of 1000 frames keeps a wait that never ends from hanging the test; resumedAt
        // then stays at -1 and the check fails.
        while (x->resumedAt < 0 && frames < 1000) { eng.Step(); ++frames; }
        EXPECT_NEAR(x->resumedAt, c.expectTime, 1.0 / 60) << "scale " << c.scale;
        EXPECT_NEAR(frames, c.minFrames, 2) << "scale " << c.scale;
    }
}

TEST_F(Routines, RealTimeWaitIgnoresTimeScale) {
    // At scale 0 game time stands still, so a wait in game time would never finish. Real time
    // still advances by 1/60 s a step, so one second takes 60 frames.
    e.time.timeScale = 0;
    w->StartRoutine(w->WaitReal(1.0f));
    int frames = 0;
    while (w->resumedAt < 0 && frames < 200) { e.Step(); ++frames; }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NEAR(w->resumedAt, 1.0, 1.0 / 60);
}

TEST_F(Routines, DeactivationStopsRoutinesButDisablingDoesNot) {
    w->StartRoutine(w->Counter());
    EXPECT_EQ(w->steps, 1) << "a routine runs at once up to its first wait";
    e.RunFrames(3);
    EXPECT_EQ(w->steps, 4);
    w->SetEnabled(false);
    e.RunFrames(2);
    EXPECT_EQ(w->steps, 6) << "disabling the component leaves its routines running";
    w->SetEnabled(true);
    w->object().SetActive(false);
    e.RunFrames(2);
    w->object().SetActive(true);
    e.RunFrames(2);
    EXPECT_EQ(w->steps, 6) << "deactivation stops them for good";
    // The routine is gone from the scheduler and not merely suspended; otherwise it would have
    // gone on after the reactivation.
    EXPECT_EQ(e.scheduler.routineCount(), 0u);
}

TEST_F(Routines, StopHandleNestedRoutinesAndConditions) {
    auto h = w->StartRoutine(w->Counter());
    e.RunFrames(2);
    w->StopRoutine(h);
    int s = w->steps;
    e.RunFrames(2);
    EXPECT_EQ(w->steps, s);
    EXPECT_FALSE(e.scheduler.IsRunning(h));

    w->steps = 0;
    // The engine has already run some frames, so the second is measured from here and not from
    // zero.
    double t0 = e.time.time;
    w->StartRoutine(w->Outer());
    e.RunSeconds(0.5f);
    EXPECT_LT(w->resumedAt, 0);
    e.RunSeconds(0.6f);
    EXPECT_EQ(w->steps, 10);
    // Two frames of slack: one for the wait ending on a frame boundary and one for handing control
    // back to the caller.
    EXPECT_NEAR(w->resumedAt - t0, 1.0, 2.0 / 60) << "the caller resumes once its sub-routine has ended";

    w->steps = 0;
    w->StartRoutine(w->UntilFlag());
    e.RunFrames(3);
    EXPECT_EQ(w->steps, 0);
    w->flag = true;
    // The condition is looked at again in each frame, so one step after the flag is set is enough.
    e.Step();
    EXPECT_EQ(w->steps, 1);
}

TEST_F(Routines, ScheduledCallsAfterDelayRepeatAndCancel) {
    // The first number is the delay and the second the interval, so calls fall due at 1, 2 and 3
    // s. The checks at 0.95, 1.05 and 3.05 s keep clear of those moments.
    w->InvokeRepeating("Tick", 1.0f, 1.0f);
    EXPECT_TRUE(w->IsInvoking("Tick"));
    e.RunSeconds(0.95f);
    EXPECT_EQ(w->ticks, 0);
    e.RunSeconds(0.1f);
    EXPECT_EQ(w->ticks, 1);
    e.RunSeconds(2.0f);
    EXPECT_EQ(w->ticks, 3);
    w->CancelInvoke();
    EXPECT_FALSE(w->IsInvoking("Tick"));
    e.RunSeconds(2.0f);
    EXPECT_EQ(w->ticks, 3);

    // Half speed: a one-second delay takes two seconds.
    w->ticks = 0;
    e.time.timeScale = 0.5f;
    w->Invoke("Tick", 1.0f);
    // At half speed 1.9 s is 0.95 s of game time, just short of the delay; 0.2 s more brings it to
    // 1.05 s.
    e.RunSeconds(1.9f);
    EXPECT_EQ(w->ticks, 0);
    e.RunSeconds(0.2f);
    EXPECT_EQ(w->ticks, 1);
    EXPECT_FALSE(w->IsInvoking());

    // A call that cancels everything from inside itself stops its own repeat.
    w->ticks = 0;
    e.time.timeScale = 1;
    w->InvokeRepeating("Once", 0.1f, 0.1f);
    // Left alone, the repeat would come about ten times in this second.
    e.RunSeconds(1.0f);
    EXPECT_EQ(w->ticks, 1);
}

TEST_F(Routines, UndeclaredMethodIsRefusedAndLogged) {
    w->Invoke("Missing", 0.1f);
    EXPECT_FALSE(w->IsInvoking("Missing"));
    // Asserted, because back() on an empty list is undefined.
    ASSERT_FALSE(e.log.lines().empty());
    EXPECT_NE(e.log.lines().back().find("Missing"), std::string::npos);
}

TEST_F(Routines, EndOfFrameAndPhysicsStepWaits) {
    e.Step();
    w->trace.clear();
    long frame = long(e.time.frameCount);
    w->StartRoutine(w->AtEndOfFrame());
    e.Step();
    long next = long(e.time.frameCount);
    ASSERT_NE(next, frame);
    // The order matters as well as the frame number: LateUpdate has written its entry before the
    // routine resumes.
    EXPECT_EQ(w->trace, (std::vector<std::string>{"late " + std::to_string(next), "end " + std::to_string(next)}))
        << "resumes in the same frame, after the after-frame hooks";

    w->trace.clear();
    e.time.timeScale = 0;  // no physics steps: the wait holds
    w->StartRoutine(w->AtFixedStep());
    e.RunFrames(5);
    // The entries are counted and not compared as a list, since LateUpdate adds its own in each of
    // these frames.
    EXPECT_EQ(std::count(w->trace.begin(), w->trace.end(), "fixed"), 0);
    e.time.timeScale = 1;
    e.RunFrames(3);
    EXPECT_EQ(std::count(w->trace.begin(), w->trace.end(), "fixed"), 1) << "once, inside a physics step";
    EXPECT_EQ(std::count(w->trace.begin(), w->trace.end(), "not fixed"), 0);
}

TEST_F(Routines, StopAllAndDestructionEndAComponentsRoutines) {
    auto* other = e.CreateObject("Other")->AddComponent<Waiter>();
    w->StartRoutine(w->Counter());
    w->StartRoutine(w->WaitGame(0.5f));
    other->StartRoutine(other->Counter());
    e.Step();
    w->StopAllRoutines();
    int mine = w->steps, theirs = other->steps;
    // Twice the half second that WaitGame asked for, so a resume time that is still negative shows
    // that it was stopped and not just waiting.
    e.RunSeconds(1);
    EXPECT_EQ(w->steps, mine);
    EXPECT_LT(w->resumedAt, 0);
    EXPECT_GT(other->steps, theirs) << "only this component's routines stop";

    e.Destroy(&other->object());
    e.Step();
    // Zero for the whole engine: the first component's routines were stopped above, and the last
    // one went with its object.
    EXPECT_EQ(e.scheduler.routineCount(), 0u) << "a destroyed object's routines end with it";
}

TEST_F(Routines, CancellingOneNameLeavesTheOthers) {
    w->InvokeRepeating("Tick", 0.5f, 0.5f);
    w->Invoke("Once", 5.0f);
    w->CancelInvoke("Tick");
    EXPECT_FALSE(w->IsInvoking("Tick"));
    EXPECT_TRUE(w->IsInvoking("Once"));
    EXPECT_TRUE(w->IsInvoking());
    // Four repeats of Tick would have fallen due by now, so a count of zero shows that the cancel
    // took hold.
    e.RunSeconds(2);
    EXPECT_EQ(w->ticks, 0);
    // Brings the total to 5.1 s, past the delay of Once, which adds to the same counter.
    e.RunSeconds(3.1f);
    EXPECT_EQ(w->ticks, 1);
    EXPECT_FALSE(w->IsInvoking());
}

// Records of ended routines are reused: a handle kept from an ended routine must not
// answer for, or stop, the routine that took its record, and an object deactivated and
// started again (a pooled effect) runs its new routines as the first time.
TEST_F(Routines, AnEndedRoutinesHandleNeverReachesItsSuccessor) {
    auto old = w->StartRoutine(w->WaitGame(0.05f));
    e.RunSeconds(0.2f);
    ASSERT_FALSE(e.scheduler.IsRunning(old));
    // Keeps every handle handed out so far, so each cycle tests all the old ones against the
    // routine now running.
    std::vector<RoutineHandle> seen{old};
    for (int cycle = 0; cycle < 5; ++cycle) {
        w->steps = 0;
        auto h = w->StartRoutine(w->Counter());
        for (auto& s : seen) EXPECT_NE(s, h) << "every start gets a new handle";
        EXPECT_TRUE(e.scheduler.IsRunning(h));
        for (auto& s : seen) {
            EXPECT_FALSE(e.scheduler.IsRunning(s)) << "cycle " << cycle;
            // Stopping an ended routine must do nothing, even when a live one now sits in its
            // record.
            w->StopRoutine(s);
        }
        e.RunFrames(2);
        // One step at the start and one for each of the two frames.
        EXPECT_EQ(w->steps, 3) << "stopping stale handles left the live one running, cycle " << cycle;
        seen.push_back(h);
        // Deactivation ends the routine and frees its record, which the next cycle can then take
        // over.
        w->object().SetActive(false);
        e.Step();
        EXPECT_EQ(e.scheduler.routineCount(), 0u);
        w->object().SetActive(true);
    }
    // A sub-routine's record is reused as well; its caller still waits for its own.
    w->steps = 0;
    // The first wait of this test left a time here, which would hide a caller that never resumes.
    w->resumedAt = -1;
    double t0 = e.time.time;
    w->StartRoutine(w->Outer());
    e.RunSeconds(1.1f);
    EXPECT_EQ(w->steps, 10);
    EXPECT_NEAR(w->resumedAt - t0, 1.0, 2.0 / 60);
}
