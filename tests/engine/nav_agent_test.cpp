// Navigation: the mesh is built from the scene's static colliders and an agent walks
// around a wall to its destination.
#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// The size is set once the collider is attached, but before any step or path request, so the mesh
// is built from the final box.
BoxCollider* Box(Engine& e, const char* name, Vec3 pos, Vec3 size) {
    Object* o = e.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    return b;
}

TEST(NavAgent, WalksAroundAWallToItsDestination) {
    for (bool wall : {false, true}) {
        Engine e(test::QuietDef());
        // Centre -0.5 and height 1 put the floor's top at y = 0, the height of both the start and
        // the destination.
        Box(e, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        if (wall) Box(e, "Wall", {0, 1.5f, 0}, {1, 3, 12});
        // The area spans z -15 to 15, past the floor's edges at 10, so counting it as an obstacle
        // would leave no way across.
        auto* trigger = Box(e, "Area", {0, 1, 0}, {2, 2, 30});  // triggers are not obstacles
        trigger->isTrigger = true;
        Object* walker = e.CreateObject("Walker");
        walker->transform().SetPosition({-4, 0, 0});
        auto* agent = walker->AddComponent<NavAgent>();
        agent->speed = 4;

        ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
        EXPECT_TRUE(agent->hasPath());
        float planned = agent->remainingDistance();
        if (wall) {
            // Any way round must reach z = 6 or -6 at x = 0: two legs of sqrt(16 + 36) = 7.21 make
            // 14.42 m, less 0.2 of slack.
            EXPECT_GT(planned, 2 * std::sqrt(16.0f + 36.0f) - 0.2f);  // around an end of the wall
            bool wentAround = false;
            for (auto& c : agent->path()) wentAround |= std::fabs(c.z) >= 6;
            EXPECT_TRUE(wentAround);
        } else {
            EXPECT_NEAR(planned, 8, 0.2f);
        }

        // Arrival drops the path and ends the loop; the cap of 600 steps keeps a stuck agent from
        // hanging the test.
        for (int i = 0; i < 600 && agent->hasPath(); ++i) {
            e.Step();
            Vec3 p = walker->transform().position();
            if (wall) {
                EXPECT_FALSE(std::fabs(p.x) < 0.5f && std::fabs(p.z) < 6) << p.x << "," << p.z;
            }
        }
        EXPECT_FALSE(agent->hasPath());
        EXPECT_EQ(agent->remainingDistance(), 0);
        EXPECT_LT(Distance(walker->transform().position(), {4, 0, 0}), 0.2f);
    }
}

TEST(NavAgent, NoFloorMeansNoPath) {
    Engine e(test::QuietDef());
    Object* walker = e.CreateObject("Walker");
    auto* agent = walker->AddComponent<NavAgent>();
    // The scene holds no collider, so there is no ground to plan on and the request is refused.
    EXPECT_FALSE(agent->SetDestination({4, 0, 0}));
    EXPECT_FALSE(agent->hasPath());
    e.Step();
    EXPECT_EQ(walker->transform().position(), Vec3{});
}

}  // namespace
