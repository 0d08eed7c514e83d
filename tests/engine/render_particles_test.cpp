// Particle systems: emission counts over time, lifetimes, play and stop.
#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Drives particle systems through an engine without a window and checks how many particles live,
// where they are and which errors bad data raises. The fixture builds each emitter from a JSON
// string. The tests then advance the engine frame by frame and read the particle list, so the
// checks look at simulation state and not at pixels. Emitters made by the fixture share its
// engine, so one step moves on all of them that still exist.
struct Particles : ::testing::Test {
    Engine e{test::QuietDef()};
    void SetUp() override { EnableHeadlessRendering(e); }
    ParticleSystem* Make(const char* json) {
        Object* o = e.CreateObject("fx");
        // Kept inactive while the fields are read, so that SetActive(true) below starts the system
        // with the JSON values and not with its defaults.
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ReadCtx ctx;
        ctx.engine = &e;
        ReadComponentFields(*ps, Json::parse(json), ctx);
        o->SetActive(true);
        return ps;
    }
};

}  // namespace

TEST_F(Particles, CountsFollowBurstsRateAndLifetime) {
    struct Case {
        const char* fields;
        std::vector<std::pair<float, int>> expect;  // after t seconds: count
    };
    // In the looping case, at 1.2 s the first cycle's 5 + 3 are still alive and the second cycle
    // has added 5, which makes 13. At 1.4 s the first 5 are past their 1.3 s, which leaves 3 + 5 =
    // 8.
    const Case cases[] = {
        // A burst of 25 at the start that lives 0.5 s.
        {R"({"bursts": [{"time": 0, "count": 25}], "startLifetime": 0.5, "duration": 1})",
         {{0.1f, 25}, {0.45f, 25}, {0.6f, 0}, {2, 0}}},
        // 20 per second for a 1 s cycle, each living 10 s; no loop.
        {R"({"rateOverTime": 20, "startLifetime": 10, "duration": 1})", {{0.5f, 10}, {1.0f, 20}, {3, 20}}},
        // Looping bursts repeat every cycle, lifetimes overlap by 0.3 s.
        {R"({"bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 3}], "looping": true, "duration": 1, "startLifetime": 1.3})",
         {{0.2f, 5}, {0.6f, 8}, {1.2f, 13}, {1.4f, 8}}},
        // The cap holds.
        {R"({"bursts": [{"time": 0, "count": 500}], "maxParticles": 40, "startLifetime": 2})", {{0.1f, 40}}},
    };
    for (const auto& c : cases) {
        auto* ps = Make(c.fields);
        // Time runs on through all the expectations of a case, so they must be listed in ascending
        // order.
        float t = 0;
        for (auto [when, count] : c.expect) {
            // The margin absorbs the rounding of adding 1/60 over and over; without it, reaching
            // 0.5 s could take 31 steps and not 30.
            while (t + 1e-4f < when) {
                e.Step();
                t += 1.0f / 60;
            }
            // One particle of slack lets an emission fall on either side of a frame: at 20 per
            // second one is due every three frames.
            EXPECT_NEAR(ps->particleCount(), count, 1) << c.fields << " at " << when << " s";
        }
        e.Destroy(&ps->object());
        e.Step();
    }
}

TEST_F(Particles, StopPlayAndIsPlaying) {
    auto* ps = Make(R"({"rateOverTime": 30, "looping": true, "startLifetime": 0.5})");
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    e.RunSeconds(1);
    int live = ps->particleCount();
    // In the steady state, rate times lifetime are alive: 30 per second x 0.5 s = 15.
    EXPECT_NEAR(live, 15, 2);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    e.Step();
    EXPECT_GT(ps->particleCount(), 0) << "stopping lets live particles finish";
    // Longer than the 0.5 s lifetime, so even the particle emitted last has expired.
    e.RunSeconds(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    e.RunSeconds(0.2f);
    EXPECT_GT(ps->particleCount(), 0);
    // With true the live particles go at once; no step is needed before the count reads zero.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);

    // A one-shot effect stops playing by itself once its particles are gone.
    auto* once = Make(R"({"bursts": [{"time": 0, "count": 4}], "startLifetime": 0.3, "duration": 0.2})");
    e.Step();
    EXPECT_TRUE(once->isPlaying());
    // Half a second outlasts both the 0.2 s cycle and the 0.3 s lifetime of the burst.
    e.RunSeconds(0.5f);
    EXPECT_FALSE(once->isPlaying());
    // Not playing on awake: nothing until Play.
    auto* idle = Make(R"({"rateOverTime": 50, "playOnAwake": false})");
    e.RunSeconds(0.5f);
    EXPECT_EQ(idle->particleCount(), 0);
    // Emit adds its particles directly, whether or not the system plays, and they count before the
    // next step.
    idle->Emit(7);
    EXPECT_EQ(idle->particleCount(), 7);
}

TEST_F(Particles, MotionUsesSpeedGravityAndSpace) {
    // Straight up at 4 units/s, no spread, gravity 1: y = 4t - 9.81 t^2 / 2.
    auto* ps = Make(R"({"bursts": [{"time": 0, "count": 3}], "startSpeed": 4, "gravityModifier": 1, "shape": "Cone",
                        "shapeAngle": 0, "shapeRadius": 0, "startLifetime": 5, "simulationSpace": "World"})");
    // The emitter is posed after it wakes but before the first step. The burst has to leave from
    // this pose for x to stay at 2.
    ps->transform().SetPosition({2, 1, 0});
    ps->transform().SetEulerAngles({-90, 0, 0});  // forward points up
    e.Step();
    e.RunSeconds(0.5f);
    ASSERT_EQ(ps->particleCount(), 3);
    // At 0.5 s the height is 1 + 2 - 1.23 = 1.77. The tolerance leaves room for frame-by-frame
    // integration and for the extra step before the half second.
    float t = 0.5f;
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.x, 2, 1e-3f);
        EXPECT_NEAR(p.position.y, 1 + 4 * t - 9.81f * t * t / 2, 0.08f);
    }
    // World-space particles stay put when the emitter moves; local ones move with it.
    ps->transform().SetPosition({50, 1, 0});
    e.Step();
    EXPECT_LT(ps->bounds().max().x, 3);
    ps->simulationSpace = SimulationSpace::Local;
    // Clears the old burst so that the bounds cover just the particle emitted next, which is
    // placed relative to the emitter at x = 50.
    ps->Stop(true);
    ps->Emit(1);
    EXPECT_GT(ps->bounds().center.x, 49);
}

TEST_F(Particles, SameSeedSameEffect) {
    const char* f = R"({"bursts": [{"time": 0, "count": 20}], "startSpeed": [1, 5], "shape": "Sphere", "randomSeed": 99})";
    auto* a = Make(f);
    auto* b = Make(f);
    e.RunFrames(10);
    // Asserted, since the loop below indexes both lists with the count of the first.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // Compared exactly: both systems went through the same frames, so any difference means that
    // their random sequences parted.
    for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[size_t(i)].position, b->particles()[size_t(i)].position);
}

TEST_F(Particles, BadFieldsAreNamed) {
    // Declared before the engine, so the temporary files are removed only after the engine that
    // reads them is gone.
    test::TempAssets a;
    a.Write("fx.json", R"({"object": {"name": "Fx", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": -2}]}]}})");
    a.Write("fx2.json", R"({"object": {"name": "Fx", "components": [{"type": "ParticleSystem", "startSpeed": [1, "x"]}]}})");
    Engine e2([&] { auto d = test::QuietDef(); d.assetsRoot = a.root; return d; }());
    for (auto [file, field] : {std::pair{"fx.json", "bursts[0].count"}, std::pair{"fx2.json", "startSpeed"}}) {
        // Reaching ADD_FAILURE means that the load returned normally. The message must give the
        // path down to the array element as well as the file, so that a content author can find
        // the bad value.
        try {
            e2.assets.Load<Template>(file);
            ADD_FAILURE() << file << " should not load";
        } catch (const ContentError& ex) {
            EXPECT_NE(std::string(ex.what()).find(field), std::string::npos) << ex.what();
            EXPECT_NE(std::string(ex.what()).find(file), std::string::npos) << ex.what();
        }
    }
}
