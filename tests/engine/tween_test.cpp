// Tween eases, loops, unscaled updates and killing.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "support/test_engine.h"

using namespace ink;

TEST(Ease, EndPointsAndShapes) {
    // Casts each number to an ease, which covers them all only while the values run on from 0
    // without gaps and InOutBounce stays last. The number is printed on failure to tell which ease
    // is off.
    for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
        Ease ease = Ease(i);
        EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-5) << i;
        EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-5) << i;
    }
    // OutQuad is 1 - (1 - t)², so 0.5 gives 0.75; InQuad is t², which gives 0.25.
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-5);
    EXPECT_NEAR(EaseValue(Ease::InQuad, 0.5f), 0.25f, 1e-5);
    EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-5);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0) << "back eases overshoot";
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1);
}

struct Tweening : ::testing::Test {
    Engine e{test::QuietDef()};
    float v = 0;
    // The tween reads and writes v through the two lambdas. They hold the fixture's address, so
    // each tween made here acts on the same v.
    Tween::Ptr FloatTo(float end, float dur) {
        return e.tweens().Float([this] { return v; }, [this](float x) { v = x; }, end, dur);
    }
};

TEST_F(Tweening, DefaultEaseIsOutQuadAndCompletes) {
    int done = 0;
    FloatTo(10, 1)->OnComplete([&] { ++done; });
    e.RunSeconds(0.5f);
    // Halfway through, OutQuad stands at 0.75 of the way to 10. The tolerance allows for time
    // advancing in whole frames.
    EXPECT_NEAR(v, 7.5f, 0.2f);
    e.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(e.tweens().activeCount(), 0);
}

TEST_F(Tweening, YoyoEndsWhereItStartedAndRestartJumpsBack) {
    FloatTo(1, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
    e.RunSeconds(1.0f);
    EXPECT_NEAR(v, 1, 0.02f);
    // 2.1 seconds in all, just past the two loops of one second each.
    e.RunSeconds(1.1f);
    EXPECT_FLOAT_EQ(v, 0) << "a two-loop yoyo goes there and back";

    v = 0;
    auto t = FloatTo(1, 1);
    t->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Restart);
    // Two full loops and a quarter of the third: linear from 0 to 1, that reads 0.25, with two
    // loops completed.
    e.RunSeconds(2.25f);
    EXPECT_NEAR(v, 0.25f, 0.02f) << "endless restart begins again from the start value";
    EXPECT_TRUE(t->IsActive());
    EXPECT_EQ(t->completedLoops(), 2);
}

TEST_F(Tweening, UnscaledRunsUnderTimeScaleZero) {
    e.time.timeScale = 0;
    FloatTo(1, 1)->SetEase(Ease::Linear)->SetUnscaled();
    float w = 0;
    // The same tween without SetUnscaled, as a control: with time standing still it must stay at 0
    // while v reaches one half.
    e.tweens().Float([&] { return w; }, [&](float x) { w = x; }, 1, 1);
    e.RunSeconds(0.5f);
    EXPECT_NEAR(v, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(w, 0);
}

TEST_F(Tweening, KillWithAndWithoutCompletion) {
    Object* o = e.CreateObject("O");
    int completes = 0, updates = 0;
    auto t = e.tweens().Move(o->transform(), {4, 0, 0}, 1);
    t->OnComplete([&] { ++completes; })->OnUpdate([&] { ++updates; });
    e.RunSeconds(0.25f);
    int u = updates;
    // The tween is found by the transform it moves, and the result is the number of tweens killed.
    EXPECT_EQ(e.tweens().Kill(&o->transform()), 1);
    e.RunSeconds(1.0f);
    EXPECT_EQ(updates, u) << "a killed tween never calls back";
    EXPECT_EQ(completes, 0);
    EXPECT_LT(o->transform().position().x, 4);

    auto t2 = e.tweens().Move(o->transform(), {4, 0, 0}, 1);
    t2->OnComplete([&] { ++completes; });
    // Passing true jumps to the end value and reports completion, so completes goes from 0 to 1
    // without another frame.
    t2->Kill(true);
    EXPECT_FLOAT_EQ(o->transform().position().x, 4);
    EXPECT_EQ(completes, 1);

    // A tween on a destroyed object dies quietly.
    int late = 0;
    e.tweens().Scale(o->transform(), {2, 2, 2}, 1)->OnUpdate([&] { ++late; });
    e.Destroy(o);
    e.Step();  // the object lives until this frame ends
    // Read only after the Step, since the tween may still be advanced in the frame in which its
    // object dies.
    int atDestroy = late;
    e.RunFrames(3);
    EXPECT_EQ(late, atDestroy);
    EXPECT_EQ(e.tweens().activeCount(), 0);
}

TEST_F(Tweening, RelativeFullTurnAndJump) {
    Object* o = e.CreateObject("O");
    e.tweens().RotateBy(o->transform(), {0, 360, 0}, 1)->SetEase(Ease::Linear);
    e.RunSeconds(0.5f);
    EXPECT_NEAR(o->transform().yaw(), 180, 2);
    e.RunSeconds(0.6f);
    // A finished full turn may read as slightly above 0 or slightly below 360. Adding 1 before the
    // wrap brings both near 1: 359.9 becomes 0.9 and 0.1 becomes 1.1.
    EXPECT_NEAR(std::fmod(o->transform().yaw() + 1, 360.0f), 1, 0.5f);

    e.tweens().Jump(o->transform(), {2, 0, 0}, 1.5f, 1, 1);
    e.RunSeconds(0.5f);
    // Midway the jump is at its peak of 1.5; at the end the height is back to 0 and only the move
    // along X remains.
    EXPECT_NEAR(o->transform().position().y, 1.5f, 0.1f);
    e.RunSeconds(0.6f);
    EXPECT_NEAR(o->transform().position().x, 2, 1e-4);
    EXPECT_NEAR(o->transform().position().y, 0, 1e-4);
}

TEST_F(Tweening, KillAllWithAndWithoutCompletion) {
    Object* o = e.CreateObject("O");
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        // Both rounds share v and the object, so each starts by putting them back.
        v = 0;
        o->transform().SetPosition({});
        int completes = 0, updates = 0;
        FloatTo(10, 1)->OnComplete([&] { ++completes; })->OnUpdate([&] { ++updates; });
        e.tweens().Move(o->transform(), {4, 0, 0}, 1)->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { ++completes; });
        e.RunSeconds(0.25f);
        e.tweens().KillAll(complete);
        EXPECT_EQ(e.tweens().activeCount(), 0);
        // One completion from each tween. The endless one can report it only through the kill, as
        // its loops never run out.
        EXPECT_EQ(completes, complete ? 2 : 0);
        if (complete) {
            EXPECT_FLOAT_EQ(v, 10);
            EXPECT_FLOAT_EQ(o->transform().position().x, 4) << "an endless loop completes at its loop's end";
        } else {
            EXPECT_LT(v, 10);
            EXPECT_LT(o->transform().position().x, 4);
        }
        int u = updates;
        e.RunSeconds(1.0f);
        EXPECT_EQ(updates, u) << "nothing calls back after the kill";
        EXPECT_EQ(completes, complete ? 2 : 0);
    }

    // Killing every tween from inside a tween's callback, mid-update, is safe and
    // stops the tweens that were still to be advanced this frame.
    int later = 0;
    // Finishes after 0.1 seconds, while the three tweens of 5 seconds made below are still
    // running, and kills them from its own callback.
    FloatTo(1, 0.1f)->OnComplete([this] { e.tweens().KillAll(); });
    for (int i = 0; i < 3; ++i) FloatTo(1, 5)->OnUpdate([&] { ++later; });
    e.RunSeconds(0.5f);
    EXPECT_EQ(e.tweens().activeCount(), 0);
    // The long tweens did run before the kill, so the count is compared with itself five frames
    // later and not with zero.
    int atKill = later;
    e.RunFrames(5);
    EXPECT_EQ(later, atKill);
}
