// Camera switches by priority, the shake's gain timeline, the zoom-out and the global
// time scale helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/virtual_camera.h"
#include "engine/scene/template.h"
#include "game/core/event_manager.h"
#include "game/game.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/time_manager.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// The engine is created in SetUp, where a failed ASSERT also keeps the test body from running. The
// manager and the four cameras are plain pointers to objects the engine owns, valid only as long
// as `e` is.
struct Rig : ::testing::Test {
    std::unique_ptr<Engine> e;
    CameraManager* cm = nullptr;
    VirtualCamera* cam[4] = {};

    void SetUp() override {
        e = std::make_unique<Engine>(test::QuietDef());
        SetUpGame(*e);
        auto t = e->assets.Load<Template>("templates/camera_rig.json");
        ASSERT_TRUE(t);
        cm = e->Instantiate(*t)->GetComponent<CameraManager>();
        ASSERT_TRUE(cm);
        cam[0] = cm->vcam0.get();
        cam[1] = cm->vcam1.get();
        cam[2] = cm->vcam2.get();
        cam[3] = cm->vcam3.get();
        // Checked once here, so the tests can use cam[i] without a null check.
        for (auto* c : cam) ASSERT_TRUE(c);
    }
    std::array<int, 4> Priorities() const { return {cam[0]->priority, cam[1]->priority, cam[2]->priority, cam[3]->priority}; }
};

}  // namespace

TEST_F(Rig, FirstFrameWithoutAReplayShowsTheMenuView) {
    // The instance is published by creating the rig; the priorities are looked at only after the
    // first frame.
    EXPECT_EQ(CameraManager::Instance(), cm);
    e->Step();
    EXPECT_EQ(Priorities(), (std::array<int, 4>{1, 0, 0, 0}));
}

TEST_F(Rig, EachSwitchMakesExactlyItsCameraLive) {
    e->Step();
    struct Case {
        void (CameraManager::*sw)();
        // The rows run in order on one manager, so each switch must also clear the camera raised
        // by the row before. The face and draw views come up twice, each time after a different
        // view.
        std::array<int, 4> want;
    } cases[] = {
        {&CameraManager::changeCameraDraw, {0, 1, 0, 0}}, {&CameraManager::changeCameraRun, {0, 0, 1, 0}},
        {&CameraManager::faceCamera, {0, 0, 0, 1}},       {&CameraManager::changeCameraMenu, {1, 0, 0, 0}},
        {&CameraManager::faceCamera, {0, 0, 0, 1}},       {&CameraManager::changeCameraDraw, {0, 1, 0, 0}},
    };
    for (auto& c : cases) {
        // Through std::invoke: GCC 12 under -fsanitize=vptr reads an unset register when
        // the object of ->* is a member of the fixture.
        std::invoke(c.sw, cm);
        EXPECT_EQ(Priorities(), c.want);
        // The index of the 1 in `want` is the index of the expected camera: {0, 0, 1, 0} gives 2,
        // so cam[2] must be the one picked.
        EXPECT_EQ(CameraBrain::PickLive(*e), cam[std::max_element(c.want.begin(), c.want.end()) - c.want.begin()]);
    }
}

TEST_F(Rig, TwoTapsShakeUntilTheFirstEnds) {
    e->Step();
    // A reference, so each check below reads the gain the camera has at that moment.
    float& gain = cam[3]->noise.amplitudeGain;
    cm->StartRoutine(cm->ShakeCamera(3, 0.5f));
    EXPECT_EQ(gain, 3);
    e->RunSeconds(0.2f);
    cm->StartRoutine(cm->ShakeCamera(3, 0.5f));
    e->RunSeconds(0.25f);  // 0.45 s after the first tap
    EXPECT_EQ(gain, 3);
    e->RunSeconds(0.1f);   // 0.55: the first shake has ended, the second still waits
    EXPECT_EQ(gain, 0);
    e->RunSeconds(0.1f);   // 0.65
    EXPECT_EQ(gain, 0);
    e->RunSeconds(0.1f);   // 0.75: the second ends
    EXPECT_EQ(gain, 0);
}

TEST_F(Rig, ShakeOfZeroLengthClearsOnTheNextFrame) {
    cm->CallShakeCoroutine(2, 0);
    // The gain is set within the call itself, even for a length of 0, and is cleared only by the
    // next frame.
    EXPECT_EQ(cam[3]->noise.amplitudeGain, 2);
    e->Step();
    EXPECT_EQ(cam[3]->noise.amplitudeGain, 0);
}

TEST_F(Rig, ZoomOutWidensTheFaceViewByJustUnderTen) {
    e->Step();
    cam[3]->fieldOfView = 40;
    // Remembers the length of the log, so the line checked below must have been added by the
    // event.
    size_t logged = e->log.lines().size();
    EventManager::ZoomOutCameraEvent();
    ASSERT_GT(e->log.lines().size(), logged);
    EXPECT_EQ(e->log.lines().back(), "Cam out");
    e->RunSeconds(0.6f);
    EXPECT_LT(cam[3]->fieldOfView, 50);
    EXPECT_GT(cam[3]->fieldOfView, 49.5f);
    EXPECT_FALSE(e->scheduler.IsRunning(cm->disolveCoroutine()));
}

TEST_F(Rig, ZoomOutThatInterruptsStartsFromTheReachedView) {
    e->Step();
    cam[3]->fieldOfView = 40;
    cm->zoomOutCamera();
    e->RunSeconds(0.25f);
    // Halfway through a change of about 10 degrees in half a second, so near 45.
    float mid = cam[3]->fieldOfView;
    EXPECT_GT(mid, 44);
    EXPECT_LT(mid, 46);
    cm->zoomOutCamera();
    e->RunSeconds(0.6f);
    // A view of about 45 must end near 55. Starting over from the original 40 would end near 50
    // and fail.
    EXPECT_NEAR(cam[3]->fieldOfView, mid + 10, 0.5f) << "one change only: the first was stopped";
}

TEST_F(Rig, DisabledManagerIgnoresTheZoomEvent) {
    e->Step();
    cam[3]->fieldOfView = 40;
    cm->SetEnabled(false);
    EventManager::ZoomOutCameraEvent();
    e->RunSeconds(0.6f);
    // An exact comparison: while disabled, the manager must not change the view at all. Once
    // enabled again it has to react to the same event.
    EXPECT_EQ(cam[3]->fieldOfView, 40);
    cm->SetEnabled(true);
    EventManager::ZoomOutCameraEvent();
    e->RunSeconds(0.6f);
    EXPECT_GT(cam[3]->fieldOfView, 49.5f);
}

TEST(TimeScale, SlowMotionAtSixtyFramesPerSecond) {
    Engine e(test::QuietDef());
    SetUpGame(e);
    auto* tm = e.CreateObject("Time")->AddComponent<TimeManager>();
    auto* later = e.CreateObject("Time2")->AddComponent<TimeManager>();
    EXPECT_EQ(TimeManager::Instance(), tm) << "the first one stays published";
    // The flag is true before any slow motion has been asked for, so it does not tell whether time
    // is slowed.
    EXPECT_TRUE(tm->isSlow);
    // Sets the frame time that DoSlowMotion uses for the 0.5 / 60 part of the expected scale,
    // about 0.0583 in total.
    e.Step(1.0f / 60);
    tm->DoSlowMotion();
    EXPECT_NEAR(e.time.timeScale, 0.05f + 0.5f / 60, 1e-6f);
    // The fixed step follows the factor 0.05 alone, giving 0.001. Using the resulting scale of
    // 0.0583 would give about 0.00117, well outside the tolerance.
    EXPECT_NEAR(e.time.fixedDeltaTime, 0.05f * 0.02f, 1e-7f);
    tm->FreezeTime();
    EXPECT_EQ(e.time.timeScale, 0);
    EXPECT_NEAR(e.time.fixedDeltaTime, 0.001f, 1e-7f) << "freezing leaves the fixed step";
    tm->cancelSlowMotion();
    EXPECT_FALSE(tm->isSlow);
    (void)later;
    e.time.timeScale = 1;
    e.time.fixedDeltaTime = 0.02f;
}

TEST(TimeScale, SlowMotionClampsToOne) {
    Engine e(test::QuietDef());
    auto* tm = e.CreateObject("Time")->AddComponent<TimeManager>();
    // A start of 0.9 and a length of 0.01 s, shorter than the frame of 1/30 s, make a single call
    // overshoot normal speed, so the scale must be cut to exactly 1.
    tm->slowDownFactor = 0.9f;
    tm->slownDownLength = 0.01f;
    e.Step(1.0f / 30);
    tm->DoSlowMotion();
    EXPECT_EQ(e.time.timeScale, 1);
}
