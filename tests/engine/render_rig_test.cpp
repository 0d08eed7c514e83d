// The virtual-camera rig: which camera is live, blends, follow, noise.
#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/object.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Checks how a brain picks one virtual camera out of several and moves the real camera to it, with
// blends, following, aiming and shake. The fixture puts the Camera and its CameraBrain on one
// tagged object, and each test adds virtual cameras on objects of their own. A test changes
// priorities, targets or noise, steps the engine and then reads the real camera's pose, so a
// change needs a step before it can be checked.
struct Rig : ::testing::Test {
    Engine e{test::QuietDef()};
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    void SetUp() override {
        EnableHeadlessRendering(e);
        Object* o = e.CreateObject("Main Camera");
        o->tag = "MainCamera";
        cam = o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
        // Without a blend time a switch is complete after one step; the blend test sets a time of
        // its own.
        brain->blendTime = 0;
    }
    VirtualCamera* Add(const char* name, int priority, Vec3 pos, float fov = 60) {
        Object* o = e.CreateObject(name);
        // With no follow target this transform is the pose that the real camera takes while this
        // virtual camera is live.
        o->transform().SetPosition(pos);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
};

}  // namespace

TEST_F(Rig, HighestPriorityIsLiveAndTiesGoToTheLatestEnabled) {
    auto* menu = Add("menu", 1, {0, 10, 0});
    auto* draw = Add("draw", 0, {5, 10, 0});
    auto* run = Add("run", 0, {9, 10, 0});
    e.Step();
    EXPECT_EQ(brain->liveCamera(), menu);
    EXPECT_EQ(cam->transform().position(), (Vec3{0, 10, 0}));

    // The switches the game makes: wanted camera 1, the others 0.
    struct Step { VirtualCamera* wanted; };
    // One camera holds priority 1 at each turn, so no tie decides the result. The list comes back
    // to run, which covers returning to a camera that was live before.
    for (auto* wanted : {draw, run, menu, run}) {
        for (auto* v : {menu, draw, run}) v->priority = v == wanted ? 1 : 0;
        e.Step();
        EXPECT_EQ(brain->liveCamera(), wanted) << wanted->object().name;
        EXPECT_EQ(cam->transform().position(), wanted->transform().position());
    }

    // Equal priorities: the one enabled last.
    for (auto* v : {menu, draw, run}) v->priority = 5;
    // Switching draw off and on makes it the latest enabled; otherwise run, which was added last,
    // would win the tie.
    draw->SetEnabled(false);
    draw->SetEnabled(true);
    e.Step();
    EXPECT_EQ(brain->liveCamera(), draw);
    // A disabled camera never goes live, whatever its priority.
    draw->priority = 100;
    draw->SetEnabled(false);
    e.Step();
    EXPECT_NE(brain->liveCamera(), draw);
    // One of the remaining two must take over at priority 5, so the brain is not left without a
    // camera.
    EXPECT_NE(brain->liveCamera(), nullptr);
}

TEST_F(Rig, BlendEasesFromTheOldCameraToTheNewOne) {
    brain->blendTime = 1;
    // Linear easing makes half the time half the way, so the midpoint can be worked out by hand.
    brain->blendEase = Ease::Linear;
    auto* a = Add("a", 1, {0, 10, 0}, 40);
    auto* b = Add("b", 0, {10, 10, 0}, 60);
    e.Step();
    EXPECT_EQ(cam->fieldOfView, 40);
    b->priority = 2;
    e.RunFrames(31);  // the switch frame, then 30 frames = 0.5 s
    EXPECT_TRUE(brain->blending());
    // Halfway, x is 0 + 10 / 2 = 5 and the field of view is (40 + 60) / 2 = 50. One frame moves
    // them by about 0.17 and 0.33, so the tolerances allow for being a frame off.
    EXPECT_NEAR(cam->transform().position().x, 5, 0.2f);
    EXPECT_NEAR(cam->fieldOfView, 50, 0.5f);
    // Together with the 30 frames above this passes the 60 frames of the blend. The end pose is
    // compared exactly, so the blend must land on the new camera and not just near it.
    e.RunFrames(40);
    EXPECT_FALSE(brain->blending());
    EXPECT_EQ(cam->transform().position(), (Vec3{10, 10, 0}));
    EXPECT_EQ(cam->fieldOfView, 60);
    (void)a;
}

TEST_F(Rig, FollowKeepsTheOffsetAndLookAtAims) {
    Object* runner = e.CreateObject("runner");
    auto* v = Add("follow", 1, {});
    v->follow = runner;
    v->followOffset = {0, 8, -6};
    v->lookAt = runner;
    // With no damping each move is followed within one step. For the runner at (3, 0, 4) the
    // camera stands at (3, 8, -2) and looks along (0, -8, 6).
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 0, 4}, Vec3{-7, 1, 2}}) {
        runner->transform().SetPosition(p);
        e.Step();
        Vec3 c = cam->transform().position();
        EXPECT_NEAR(Distance(c, p + Vec3{0, 8, -6}), 0, 1e-4f);
        EXPECT_NEAR(AngleDeg(cam->transform().forward(), p - c), 0, 0.05f);
    }
    // With damping the camera closes the gap over time instead of jumping.
    v->damping = 0.5f;
    runner->transform().SetPosition({10, 0, 0});
    e.Step();
    // The camera starts at x = -7 and aims for 10. After one step it must lie strictly between, so
    // it has neither stood still nor jumped.
    float first = cam->transform().position().x;
    EXPECT_GT(first, -7.0f);
    EXPECT_LT(first, 10.0f);
    // Six times the damping value, long enough to bring the 17-unit gap below 0.01.
    e.RunSeconds(3);
    EXPECT_NEAR(cam->transform().position().x, 10, 0.01f);
}

TEST_F(Rig, NoiseGainZeroLeavesTheCameraStillAndGainShakesSmoothly) {
    auto* v = Add("face", 1, {1, 2, 3});
    v->transform().SetEulerAngles({30, 10, 0});
    v->noise.amplitudeGain = 0;
    e.Step();
    Vec3 p0 = cam->transform().position();
    Quat q0 = cam->transform().rotation();
    // Compared exactly on every frame: a gain of zero must add nothing at all, not merely very
    // little.
    for (int i = 0; i < 90; ++i) {
        e.Step();
        ASSERT_EQ(cam->transform().position(), p0);
        ASSERT_EQ(cam->transform().rotation(), q0);
    }
    v->noise.amplitudeGain = 3;
    float maxOff = 0, maxStep = 0, maxAngle = 0;
    Vec3 prev = cam->transform().position();
    for (int i = 0; i < 120; ++i) {
        e.Step();
        Vec3 p = cam->transform().position();
        // Offsets are measured from the still pose, steps from the previous frame. Their ratio
        // tells smooth motion from random jumps.
        maxOff = std::max(maxOff, Distance(p, p0));
        maxStep = std::max(maxStep, Distance(p, prev));
        maxAngle = std::max(maxAngle, Quat::Angle(cam->transform().rotation(), q0));
        prev = p;
    }
    EXPECT_GT(maxAngle, 0.2f) << "gain 3 shakes";
    EXPECT_LT(maxAngle, 3 * v->noise.rotationAmplitude * 2);
    EXPECT_GT(maxOff, 0.01f);
    // If each axis stays within gain x amplitude, the combined offset is at most the square root
    // of 3, about 1.73, times that, which is just under 1.8.
    EXPECT_LE(maxOff, 3 * v->noise.positionAmplitude * 1.8f);
    EXPECT_LT(maxStep, maxOff) << "smooth noise: no jump from one frame to the next spans the whole range";
    // Back to zero: the camera returns exactly to the virtual camera's pose.
    v->noise.amplitudeGain = 0;
    // One step is enough only if the shake is added on top of the pose each frame and does not
    // build up in it.
    e.Step();
    EXPECT_EQ(cam->transform().position(), p0);
}
