// The vision cone's fan (rays, edges cut by walls, the watcher's local space) and its
// target search (radius, strict half-angle, sight ray, hidden cones).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/vision/field_of_view_player.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

class ProbeVision : public FieldOfViewPlayer {
    INK_COMPONENT(ProbeVision, FieldOfViewPlayer)
public:
    std::vector<std::string> seen;
    void TrackTarget(Transform& target) override { seen.push_back(target.object().name); }
};
INK_REGISTER(ProbeVision)

struct Cone {
    Engine e{test::QuietDef()};
    Object* watcher = nullptr;
    ProbeVision* fov = nullptr;

    Cone(float radius = 5, float angle = 90, float resolution = 0.1f, int iterations = 4, float threshold = 0.5f) {
        EnablePhysics(e);
        watcher = e.CreateObject("Watcher");
        Object* view = e.CreateObject("View", &watcher->transform());
        auto* filter = view->AddComponent<MeshFilter>();
        view->AddComponent<MeshRenderer>();
        fov = watcher->AddComponent<ProbeVision>();
        fov->viewRadius = radius;
        fov->viewAngle = angle;
        fov->meshResolution = resolution;
        fov->edgeResolveIterations = iterations;
        fov->edgeDstThreshold = threshold;
        fov->viewMeshFilter = filter;
        fov->obstacleMask.value = 1u << e.NameToLayer("Wall");
        fov->targetMask.value = 1u << e.NameToLayer("Player");
    }
    Object* Box(const std::string& name, Vec3 at, Vec3 size, const char* layer = "Wall") {
        Object* o = e.CreateObject(name);
        o->layer = e.NameToLayer(layer);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    Object* Target(const std::string& name, Vec3 at) {
        Object* o = e.CreateObject(name);
        o->layer = e.NameToLayer("Player");
        o->transform().SetPosition(at);
        o->AddComponent<SphereCollider>();
        return o;
    }
    const Mesh& mesh() const { return *fov->viewMesh(); }
    int vertices() const { return mesh().vertexCount(); }
};

}  // namespace

TEST(VisionCone, StepCountRoundsHalfToEven) {
    struct Case { float angle, resolution; int steps; };
    const Case cases[] = {{5, 0.5f, 2}, {7, 0.5f, 4}, {3, 0.5f, 2}, {90, 1, 90}, {90, 0.1f, 9}, {1, 0.4f, 0}, {0, 1, 0}, {-10, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ViewCone::StepCount(c.angle, c.resolution), c.steps) << c.angle << " x " << c.resolution;

    // 2.5 steps draw 3 rays: a plain sector of 3 + 1 vertices.
    Cone c(5, 5, 0.5f);
    c.e.Step();
    EXPECT_EQ(c.vertices(), 4);
}

TEST(VisionCone, OpenGroundGivesAPlainSectorAtTheRadius) {
    Cone c(5, 90, 0.1f);  // 9 steps, 10 rays
    c.e.Step();
    const Mesh& m = c.mesh();
    ASSERT_EQ(m.vertexCount(), 9 + 2);
    EXPECT_EQ(m.triangleCount(), 9);
    EXPECT_EQ(m.name, "View Mesh");
    EXPECT_EQ(m.vertices()[0], Vec3(0, 0, 0));
    float previous = -1000;
    for (int k = 1; k < m.vertexCount(); ++k) {
        Vec3 v = m.vertices()[size_t(k)];
        EXPECT_NEAR(v.Magnitude(), 5, 1e-4f);
        float angle = std::atan2(v.x, v.z) * kRad2Deg;
        EXPECT_GT(angle, previous);  // increasing angle, from -45 to +45
        previous = angle;
    }
    EXPECT_NEAR(std::atan2(m.vertices()[1].x, m.vertices()[1].z) * kRad2Deg, -45, 1e-3f);
    for (int t = 0; t < m.triangleCount(); ++t) {
        EXPECT_EQ(m.triangles()[size_t(t) * 3], 0);
        EXPECT_EQ(m.triangles()[size_t(t) * 3 + 1], t + 1);
        EXPECT_EQ(m.triangles()[size_t(t) * 3 + 2], t + 2);
    }
}

TEST(VisionCone, FanIsInTheWatchersLocalSpace) {
    Cone c(6, 80, 0.1f);  // 9 rays, the middle one straight ahead
    c.watcher->transform().SetPosition({3, 0, -2});
    c.watcher->transform().SetEulerAngles({0, 90, 0});
    c.watcher->transform().SetLocalScale({2, 2, 2});
    c.e.Step();
    const auto& v = c.mesh().vertices();
    ASSERT_EQ(v.size(), 10u);
    // The middle ray looks along world +x; in the scaled local space it is +z, half as long.
    EXPECT_NEAR(c.fov->cone().points()[4].x, 9, 1e-4f);
    EXPECT_NEAR(c.fov->cone().points()[4].z, -2, 1e-4f);
    EXPECT_NEAR(v[4 + 1].x, 0, 1e-4f);
    EXPECT_NEAR(v[4 + 1].z, 3, 1e-4f);
}

TEST(VisionCone, WallCornerAddsTheEdgePointsOfTheBisection) {
    // A wall across the right half of the cone, 3 ahead; its corner sits between two rays.
    struct Case { int iterations; int extra; };
    for (Case k : {Case{0, 0}, Case{1, 1}, Case{6, 2}}) {
        Cone c(5, 90, 0.1f, k.iterations, 10);
        c.Box("Wall", {2.6f, 0, 3}, {5, 2, 0.2f});
        c.e.Step();
        EXPECT_EQ(c.vertices(), 11 + k.extra) << k.iterations << " iterations";
        if (k.extra == 2) {
            // The last point of the open side and the first on the wall close in on the corner.
            const auto& p = c.fov->cone().points();
            // (the first point on the wall, its front face or the side face by the corner)
            auto corner = std::find_if(p.begin(), p.end(), [](Vec3 q) { return q.z < 3.2f; });
            ASSERT_NE(corner, p.end());
            EXPECT_NEAR(corner->x, 0.1f, 0.05f);
            EXPECT_GT((corner - 1)->z, 3.5f);  // the open side's edge point, at the radius
        }
    }
}

TEST(VisionCone, DepthJumpCountsAsAnEdgeOnlyWhenAboveTheThreshold) {
    // Two rays (at -10 and +10 degrees) hitting walls at different depths.
    auto draw = [](float threshold) {
        Cone c(8, 20, 0.05f, 3, threshold);
        c.Box("Near", {-1.9f, 0, 3}, {3, 2, 0.2f});
        c.Box("Far", {2, 0, 5}, {3, 2, 0.2f});
        c.e.Step();
        PhysicsWorld& w = PhysicsWorld::Of(c.e);
        ViewCone probe;
        ViewCastInfo a = probe.ViewCast(w, c.watcher->transform(), c.fov->settings(), -10);
        ViewCastInfo b = probe.ViewCast(w, c.watcher->transform(), c.fov->settings(), 10);
        return std::pair{c.vertices(), std::fabs(a.dst - b.dst)};
    };
    auto [plain, jump] = draw(100);
    EXPECT_EQ(plain, 3);
    ASSERT_GT(jump, 1.5f);
    EXPECT_EQ(draw(jump).first, 3);                                   // exactly the threshold: no edge
    EXPECT_GT(draw(std::nextafter(jump, 0.0f)).first, 3);             // a hair above it: an edge
}

TEST(VisionCone, EdgePointAtTheWorldOriginIsDropped) {
    // Rays at -1 and +1 degrees; the one bisection ray (at 0) misses and ends on the
    // world origin, so it is taken for "not found" while the same scene shifted keeps it.
    auto draw = [](float shift) {
        Cone c(5, 2, 0.5f, 1, 100);
        c.watcher->transform().SetPosition({shift, 0, -5});
        c.Box("Wall", {shift - 2.51f, 0, -2}, {4.98f, 2, 0.2f});
        c.e.Step();
        return c.vertices();
    };
    EXPECT_EQ(draw(0.5f), 3 + 1);
    EXPECT_EQ(draw(0), 3);
}

TEST(VisionCone, SeesTargetsInsideTheHalfAngleInClearSight) {
    Cone c(5, 90);
    c.Target("Ahead", {0.5f, 0, 3});
    c.Target("Behind", {0, 0, -2});
    c.Target("FarAway", {0, 0, 9});
    c.Target("AtTheWatcher", {0, 0, 0});  // straight ahead by definition, cannot be blocked
    c.Target("BehindWall", {-2, 0, 3});
    c.Box("Wall", {-1.4f, 0, 2}, {1.2f, 2, 0.2f});
    c.e.Step();
    std::vector<std::string> seen = c.fov->seen;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Ahead", "AtTheWatcher"}));
    // The base search records nothing itself: the next frame sees them again.
    c.e.Step();
    EXPECT_EQ(c.fov->seen.size(), 4u);
    EXPECT_TRUE(c.fov->visibleTargets.empty());
}

TEST(VisionCone, TargetExactlyOnTheHalfAngleIsNotSeen) {
    Cone c(5, 90);
    Vec3 at{2, 0, 3};
    c.Target("Edge", at);
    float half = ViewCone::Angle(Vec3::Forward(), ViewCone::Normalize(at));
    c.fov->viewAngle = half * 2;
    c.e.Step();
    EXPECT_TRUE(c.fov->seen.empty());
    c.fov->viewAngle = std::nextafter(half, 90.0f) * 2;
    c.e.Step();
    EXPECT_EQ(c.fov->seen, (std::vector<std::string>{"Edge"}));
}

TEST(VisionCone, HiddenConeNeverTracksButKeepsDrawing) {
    Cone c(5, 90);
    c.Target("Close", {0, 0, 1});
    c.e.Step();
    ASSERT_EQ(c.fov->seen.size(), 1u);
    c.fov->HideVision();
    c.e.RunFrames(3);
    std::vector<Vec3> open = c.mesh().vertices();
    c.Box("Wall", {0, 0, 2}, {3, 2, 0.2f});
    c.e.RunFrames(3);
    EXPECT_EQ(c.fov->seen.size(), 1u);
    EXPECT_FALSE(c.fov->viewMeshRenderer()->enabled());
    EXPECT_NE(c.mesh().vertices(), open);  // still drawn: the wall cuts it
    c.fov->ShowVision();
    c.e.Step();
    EXPECT_EQ(c.fov->seen.size(), 2u);
}

TEST(VisionCone, TargetWithTwoCollidersIsReportedOncePerCollider) {
    Cone c(5, 90);
    Object* t = c.Target("Twin", {0, 0, 2});
    t->AddComponent<BoxCollider>();
    c.e.Step();
    EXPECT_EQ(c.fov->seen, (std::vector<std::string>{"Twin", "Twin"}));
}

TEST(VisionCone, KeepsItsFanUntilSomethingItCouldMeetChanges) {
    // A cone of reach 5 at the origin looking along +z, a wall across its right half.
    // Each case changes one thing after a first frame; the next frame either keeps the
    // fan (no ray cast) or casts it again, and a kept fan always equals a fresh cast.
    struct Case {
        const char* change;
        std::function<void(Cone&, Object* wall, Object* other)> apply;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](Cone&, Object*, Object*) {}, true},
        {"a wall moved outside the reach", [](Cone&, Object*, Object* o) { o->transform().SetPosition({20, 0, 9}); }, true},
        {"a box off the obstacle layers moved in front",
         [](Cone& c, Object*, Object*) { c.Box("Crate", {0, 0, 2}, {1, 2, 1}, "Default")->transform().SetPosition({0, 0, 2.5f}); },
         true},
        {"the wall moved", [](Cone&, Object* w, Object*) { w->transform().SetPosition({2.6f, 0, 2}); }, false},
        {"the wall switched off", [](Cone&, Object* w, Object*) { w->SetActive(false); }, false},
        {"a wall put up in front", [](Cone& c, Object*, Object*) { c.Box("New", {-2, 0, 2}, {2, 2, 0.2f}); }, false},
        {"the wall made larger", [](Cone&, Object* w, Object*) { w->GetComponent<BoxCollider>()->size = {5, 2, 1}; }, false},
        {"the watcher turned", [](Cone& c, Object*, Object*) { c.watcher->transform().SetEulerAngles({0, 30, 0}); }, false},
        {"the watcher stepped", [](Cone& c, Object*, Object*) { c.watcher->transform().SetPosition({0, 0, 0.5f}); }, false},
        {"the reach grew", [](Cone& c, Object*, Object*) { c.fov->viewRadius = 6; }, false},
    };
    ViewCone::reuseCheck = {};
    ViewCone::reuseCheck.check = true;
    for (const Case& k : cases) {
        Cone c(5, 90, 0.1f, 4, 0.5f);
        Object* wall = c.Box("Wall", {2.6f, 0, 3}, {5, 2, 0.2f});
        Object* far = c.Box("Far", {20, 0, 8}, {2, 2, 2});
        c.e.RunFrames(3);  // the first step settles every collider's bounds
        EXPECT_TRUE(c.fov->cone().reused()) << "a still scene keeps its fan";
        std::vector<Vec3> before = c.fov->cone().points();
        uint64_t rays = c.fov->cone().raysCast();
        k.apply(c, wall, far);
        c.e.Step();
        EXPECT_EQ(c.fov->cone().reused(), k.kept) << k.change;
        EXPECT_EQ(c.fov->cone().raysCast() == rays, k.kept) << k.change << ": rays are cast only for a new fan";
        // What it shows now is what a cone cast afresh in this world shows.
        ViewCone fresh;
        Mesh scratch;
        fresh.Draw(PhysicsWorld::Of(c.e), c.watcher->transform(), c.fov->settings(), scratch);
        EXPECT_EQ(fresh.points(), c.fov->cone().points()) << k.change;
        EXPECT_EQ(scratch.vertices(), c.mesh().vertices()) << k.change;
        if (!k.kept && std::string(k.change) != "the watcher stepped") {
            EXPECT_NE(before, c.fov->cone().points()) << k.change;
        }
    }
    EXPECT_EQ(ViewCone::reuseCheck.mismatches, 0u);
    ViewCone::reuseCheck = {};
}
