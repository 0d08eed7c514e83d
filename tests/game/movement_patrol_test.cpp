// Patrol routes: the order a route hands out its waypoints, guards walking it in
// physics steps with their pauses, a route shared by two guards, the fights' MoveTo
// slide, balloons that hold still while the finger is down, and the drawn route line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "game/level/map_element.h"
#include "game/movement/balloon_trigger.h"
#include "game/movement/enemy_mover.h"
#include "game/movement/enemy_paths.h"
#include "game/movement/show_enemy_path.h"
#include "engine/scene/template.h"
#include "game/game.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Guards move in physics steps, so the constructor switches physics on before a test creates
// anything. GoogleTest builds a new fixture for each test, so routes and their shared indices do
// not leak between tests.
struct Patrol : ::testing::Test {
    Engine e{test::QuietDef()};
    Patrol() { EnablePhysics(e); }

    // The order of the points becomes the order of the child objects, and a waypoint's index is
    // its place among those children. The names run A, B, C to match the letters used in the
    // tests.
    EnemyPaths* Route(const std::vector<Vec3>& points, float speed, float wait, bool loop) {
        Object* o = e.CreateObject("Route");
        // Kept inactive until the waypoints and fields are in place, so whatever the component
        // does on activation sees the finished route.
        o->SetActive(false);
        for (size_t i = 0; i < points.size(); ++i) {
            Object* p = e.CreateObject(std::string(1, char('A' + i)), &o->transform());
            p->transform().SetPosition(points[i]);
        }
        auto* r = o->AddComponent<EnemyPaths>();
        r->speed = speed;
        r->waitingTime = wait;
        r->loop = loop;
        o->SetActive(true);
        return r;
    }
    // The route may be null. With a route, the mover is placed on the route's current waypoint
    // when it is activated, so `at` lasts only for a mover without one.
    template <class Mover = EnemyMover>
    Mover* Guard(EnemyPaths* route, Vec3 at = {}) {
        Object* g = e.CreateObject("Guard");
        g->SetActive(false);
        g->transform().SetPosition(at);
        auto* body = g->AddComponent<Rigidbody>();
        // A kinematic body without gravity is not pushed or dropped by the physics world, so any
        // change of position comes from the mover.
        body->isKinematic = true;
        body->useGravity = false;
        auto* m = g->AddComponent<Mover>();
        m->enemyPaths = route;
        g->SetActive(true);
        return m;
    }
    // Runs frames, noting the index of each waypoint `m` comes within reach of.
    std::vector<int> Visits(Component& m, EnemyPaths& route, float seconds) {
        std::vector<int> seen;
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            e.Step();
            const auto& kids = route.transform().children();
            // The limit of 0.2 is on the squared distance, so the reach is about 0.447 units. An
            // index equal to the last one noted is skipped: a guard standing at B for many frames
            // adds a single 1, while walking B, C, B still gives 1, 2, 1.
            for (size_t i = 0; i < kids.size(); ++i)
                if ((kids[i]->position() - m.transform().position()).SqrMagnitude() <= 0.2f &&
                    (seen.empty() || seen.back() != int(i)))
                    seen.push_back(int(i));
        }
        return seen;
    }
};

}  // namespace

TEST_F(Patrol, RouteIndexOrderForLoopingAndBackAndForthRoutes) {
    // A looping route wraps from its last index to 0. Any other route steps back one from the last
    // waypoint and then forward again, so it ends up alternating between its last two: four points
    // give 1, 2, 3, 2, 3 and never return to 0 or 1. With two points those last two are the whole
    // route, hence 1, 0, 1, 0.
    struct Case {
        int points;
        bool loop;
        std::vector<int> order;  // currentPoint after each TryNextPoint
    } cases[] = {
        {3, true, {1, 2, 0, 1, 2, 0}},
        {3, false, {1, 2, 1, 2, 1, 2}},
        {2, false, {1, 0, 1, 0}},
        {1, true, {0, 0, 0}},
        {1, false, {0, 0}},  // cannot alternate: stays on its only waypoint
        {4, false, {1, 2, 3, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points << " points, loop " << c.loop);
        std::vector<Vec3> pts;
        for (int i = 0; i < c.points; ++i) pts.push_back({float(i), 0, 0});
        EnemyPaths* r = Route(pts, 1, 0, c.loop);
        ASSERT_EQ(r->currentIndex(), 0);
        std::vector<int> got;
        for (size_t i = 0; i < c.order.size(); ++i) {
            // No guard is on the route, so the order comes from the route alone, whatever the
            // distances.
            r->TryNextPoint();
            got.push_back(r->currentIndex());
            ASSERT_NE(r->GetCurrentPoint(), nullptr);
        }
        EXPECT_EQ(got, c.order);
    }
}

TEST_F(Patrol, RemainingDistanceIsSquaredAndThreeDimensional) {
    EnemyPaths* r = Route({{3, 4, 0}}, 1, 0, true);
    Object* o = e.CreateObject("Probe");
    // 3 * 3 + 4 * 4 = 25. A plain distance would be 5, and one that ignored height would be 9.
    EXPECT_FLOAT_EQ(r->RemainDistanceToCurrentPoint(o->transform()), 25);
    EXPECT_FLOAT_EQ(r->GetWaitingTime(), 0);
}

TEST_F(Patrol, NonLoopingRouteIsWalkedABCBC) {
    EnemyPaths* r = Route({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, 3, 0, false);
    // Created far from the route, so standing on A before any frame has run shows that activation
    // moved it there.
    EnemyMover* m = Guard(r, {9, 0, 9});
    EXPECT_NEAR(Distance(m->transform().position(), Vec3{0, 0, 0}), 0, 1e-5f) << "starts on the first waypoint";
    // Each leg is 3 units at speed 3, about a second. The five visits A, B, C, B, C need four
    // legs, so 6.5 s leaves time for further ones, which the loop below checks too.
    std::vector<int> seen = Visits(*m, *r, 6.5f);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{0, 1, 2, 1, 2}));
    // Starts at 1 because the first entry is the visit to A at the start.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], 0) << "never back to A";
    // Travelling turns the guard towards its heading, upright.
    Vec3 up = m->transform().rotation() * Vec3::Up();
    EXPECT_NEAR(up.y, 1, 1e-3f);
}

TEST_F(Patrol, TwoGuardsOnOneRouteAdvanceTheSameIndex) {
    EnemyPaths* r = Route({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, 2, 0, true);
    EnemyMover* a = Guard(r);
    e.RunSeconds(0.03f);  // one physics step
    ASSERT_EQ(r->currentIndex(), 1) << "the first guard stood on A: on to B";
    // A guard placed now starts on the route's current waypoint, B, and reaches it at
    // once: the shared index moves on to C for both of them.
    EnemyMover* b = Guard(r);
    EXPECT_NEAR(Distance(b->transform().position(), Vec3{4, 0, 0}), 0, 1e-5f);
    e.RunSeconds(0.03f);
    EXPECT_EQ(r->currentIndex(), 2);
    Vec3 c{4, 0, 4};
    float aBefore = Distance(a->transform().position(), c), bBefore = Distance(b->transform().position(), c);
    // Half a second at speed 2 is about one unit of travel, and each guard has to get more than
    // half a unit closer to C.
    e.RunSeconds(0.5f);
    EXPECT_LT(Distance(a->transform().position(), c), aBefore - 0.5f) << "the first guard turned to C before B";
    EXPECT_LT(Distance(b->transform().position(), c), bBefore - 0.5f);
}

TEST_F(Patrol, PausesAtEveryWaypointAndBeforeTheFirstDeparture) {
    EnemyPaths* r = Route({{0, 0, 0}, {2, 0, 0}}, 4, 1, true);
    EnemyMover* m = Guard(r);
    // The pause is already full when the guard is placed, before any frame runs.
    EXPECT_FLOAT_EQ(m->waitingTimeLeft(), 1);
    e.RunSeconds(0.9f);
    EXPECT_NEAR(m->transform().position().x, 0, 1e-5f) << "still waiting before the first departure";
    EXPECT_FALSE(m->travelling());
    // The countdown runs even while patrol movement is forbidden.
    m->canMove = false;
    // 0.9 + 0.2 = 1.1 s in total, so the pause of 1 s has run out, and the guard stays at A only
    // because canMove is false.
    e.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(m->waitingTimeLeft(), 0);
    EXPECT_NEAR(m->transform().position().x, 0, 1e-5f);
    m->canMove = true;
    // Arrival at A itself restarts the pause, then the walk to B takes 0.5 s.
    e.RunSeconds(1.1f);
    EXPECT_GT(m->transform().position().x, 0.1f);
    e.RunSeconds(0.6f);
    // The tolerance is wide because an arrival counts within reach, about 0.447 units short of B.
    EXPECT_NEAR(m->transform().position().x, 2, 0.5f);
    float x = m->transform().position().x;
    // The pause at B lasts 1 s and began shortly before this point, so another half second still
    // falls inside it.
    e.RunSeconds(0.5f);
    EXPECT_NEAR(m->transform().position().x, x, 0.1f) << "pausing at B";
}

TEST_F(Patrol, WithoutAPauseOnlyTheArrivalStepsStandStill) {
    // Speed 2 on a 4-unit leg: arrivals at A (at once) and near B (within reach at 3.55).
    EnemyPaths* r = Route({{0, 0, 0}, {4, 0, 0}}, 2, 0, true);
    EnemyMover* m = Guard(r);
    float travelled = 0, x = 0;
    for (int i = 0; i < 120; ++i) {
        e.Step();
        // Summing the size of each move counts the way back from B as well; the net change of x
        // would cancel it out.
        travelled += std::fabs(m->transform().position().x - x);
        x = m->transform().position().x;
    }
    // Two seconds at 2 units per second, less one 0.02 s physics step per arrival.
    float steps = e.time.fixedDeltaTime;
    // 120 frames are 2 s, or 4 units at speed 2. Two arrivals cost 2 * 0.02 units each, leaving
    // 3.92, with 0.08 allowed either way.
    EXPECT_NEAR(travelled, 4 - 2 * 2 * steps, 2 * 2 * steps);
    EXPECT_EQ(r->currentIndex(), 0) << "turned back at B";
}

// The guard does not climb towards B. Directly below it the squared distance is still 1, above the
// limit of 0.2, so the shared index never moves on.
TEST_F(Patrol, AWaypointOutOfReachAboveIsNeverReached) {
    EnemyPaths* r = Route({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}}, 2, 0, true);
    EnemyMover* m = Guard(r);
    // Three seconds at speed 2 would cover 6 units, far more than the 2 to B, so an x near 2 means
    // stuck and not still on the way.
    e.RunSeconds(3);
    EXPECT_EQ(r->currentIndex(), 1) << "stuck below B";
    EXPECT_NEAR(m->transform().position().x, 2, 0.1f);
}

TEST_F(Patrol, MoveToTurnsAtOnceSlidesAndThenResumesThePatrol) {
    EnemyPaths* r = Route({{0, 0, 0}, {0, 0, 10}}, 1, 0, true);
    EnemyMover* m = Guard(r);
    // The guard is walking along +z by now, so facing +x after the call can only be the work of
    // MoveTo.
    e.RunSeconds(1);
    int arrived = 0;
    m->MoveTo({3, 0, 0}, {1, 0, 0}, 0.2f, [&] { ++arrived; });
    EXPECT_FALSE(m->canMove);
    Vec3 fwd = m->transform().rotation() * Vec3::Forward();
    EXPECT_NEAR(fwd.x, 1, 1e-4f) << "faces the direction at once";
    e.RunSeconds(0.1f);
    EXPECT_EQ(arrived, 0);
    EXPECT_FALSE(m->canMove);
    // 0.25 s after the call, so the slide of 0.2 s is over. The patrol has then been running again
    // for about 0.05 s, which the 0.1 tolerance on the position leaves room for.
    e.RunSeconds(0.15f);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(m->canMove);
    EXPECT_NEAR(Distance(m->transform().position(), Vec3{3, 0, 0}), 0, 0.1f);
    // The patrol picks up towards the same waypoint.
    e.RunSeconds(1);
    // The waypoint at z 10 lies about 10.4 units from (3, 0, 0), so one second at speed 1 gives x
    // near 2.7 and z near 0.96. The index is still 1: being moved aside does not advance the
    // route.
    EXPECT_LT(m->transform().position().x, 3);
    EXPECT_GT(m->transform().position().z, 0.5f);
    EXPECT_EQ(r->currentIndex(), 1);
}

TEST_F(Patrol, AMoverWithoutARouteOnlyServesMoveTo) {
    EnemyMover* m = Guard(nullptr, {1, 0, 1});
    e.RunSeconds(0.5f);
    EXPECT_NEAR(Distance(m->transform().position(), Vec3{1, 0, 1}), 0, 1e-5f);
    // An empty callback is allowed; the mover then simply arrives.
    m->MoveTo({1, 0, 3}, {0, 0, 1}, 0.1f, {});
    e.RunSeconds(0.2f);
    EXPECT_NEAR(Distance(m->transform().position(), Vec3{1, 0, 3}), 0, 0.05f);
}

TEST_F(Patrol, BalloonHoldsStillWhileTheFingerIsDownAndNeverTurns) {
    // Created before the balloon, whose movement depends on the BalloonMovement flag of this map
    // element.
    auto* map = e.CreateObject("Map")->AddComponent<MapElement>();
    EnemyPaths* r = Route({{0, 0, 0}, {0, 0, 5}}, 2, 0.5f, true);
    BalloonTrigger* b = Guard<BalloonTrigger>(r);
    Quat start = b->transform().rotation();
    map->BalloonMovement = false;
    e.RunSeconds(1);
    EXPECT_FLOAT_EQ(b->waitingTimeLeft(), 0) << "the pause runs out meanwhile";
    EXPECT_NEAR(Distance(b->transform().position(), Vec3{}), 0, 1e-5f);
    map->BalloonMovement = true;
    // 1.5 s less the 0.5 s pause leaves one second at speed 2, hence a z near 2.
    e.RunSeconds(1.5f);  // the arrival at A restarts its pause of 0.5 s
    EXPECT_NEAR(b->transform().position().z, 2, 0.2f);
    EXPECT_NEAR(Quat::Angle(start, b->transform().rotation()), 0, 1e-3f);
}

TEST_F(Patrol, RouteLineIsDrawnThroughTheWaypointsOnceAndMovesWithTheRoute) {
    Object* o = e.CreateObject("Route");
    o->SetActive(false);
    o->transform().SetPosition({1, 0.02f, 0});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 0, 3}})
        e.CreateObject("P", &o->transform())->transform().SetLocalPosition(p);
    auto* line = o->AddComponent<LineRenderer>();
    o->AddComponent<ShowEnemyPath>();
    o->SetActive(true);
    // No frame has run yet: activating the route is enough to draw its line.
    ASSERT_EQ(line->positionCount(), 3);
    // Gives a line point in world space whichever space the renderer stores it in, so the checks
    // do not depend on that choice.
    auto world = [&](int i) { return line->useWorldSpace ? line->GetPosition(i) : o->transform().TransformPoint(line->GetPosition(i)); };
    EXPECT_NEAR(Distance(world(2), Vec3{3, 0.02f, 3}), 0, 1e-5f);
    // Moves one waypoint on its own and then runs a frame, which would give a redraw its chance to
    // happen.
    o->transform().children()[2]->SetPosition({9, 0, 9});
    e.Step();
    EXPECT_NEAR(Distance(world(2), Vec3{3, 0.02f, 3}), 0, 1e-5f) << "not redrawn when a waypoint moves";
    // A map is moved into place after its parts are created: the line goes with it.
    o->transform().SetPosition({1, 0.02f, -20});
    // The route's new position plus the local (2, 0, 0) of the second waypoint. No frame runs in
    // between, so the line follows the transform itself.
    EXPECT_NEAR(Distance(world(1), Vec3{3, 0.02f, -20}), 0, 1e-5f);
}

// How a map places guards and balloons on routes: a route template with waypoints as
// children, and movers whose route field names it.
TEST_F(Patrol, AMapPlacesAGuardAndABalloonOnRoutes) {
    SetUpGame(e);
    Template map;
    map.path = "maps/patrol_fixture.json";
    // Each child names a template and lists only what differs from it. The movers refer to their
    // route by its path from the root, such as Map/Route, and the guard's own position is off the
    // route on purpose.
    map.root = Json::parse(R"({"name": "Map", "children": [
        {"name": "Route", "template": "templates/patrol_route.json",
         "components": [{"type": "EnemyPaths", "speed": 2, "waitingTime": 0, "loop": false}],
         "children": [{"name": "A", "position": [-2, 0, 0]}, {"name": "B", "position": [2, 0, 0]}]},
        {"name": "Guard", "template": "templates/guard_melee.json", "position": [9, 0, 9],
         "components": [{"type": "EnemyMover", "enemyPaths": "Map/Route"}]},
        {"name": "Drift", "template": "templates/patrol_route.json",
         "children": [{"name": "A", "position": [0, 0, 4]}]},
        {"name": "Balloon", "template": "templates/balloon.json",
         "components": [{"type": "BalloonTrigger", "enemyPaths": "Map/Drift"}]},
        {"name": "Camera", "template": "templates/security_camera.json", "position": [0, 0, -5]}]})");
    Object* root = BuildFromTemplate(e, map, nullptr, nullptr, nullptr);
    auto* guard = root->transform().Find("Guard")->object().GetComponent<EnemyMover>();
    auto* route = root->transform().Find("Route")->object().GetComponent<EnemyPaths>();
    ASSERT_EQ(guard->enemyPaths.get(), route);
    EXPECT_FLOAT_EQ(route->speed, 2);
    EXPECT_NEAR(Distance(guard->transform().position(), Vec3{-2, 0.02f, 0}), 0, 1e-4f) << "on its first waypoint";
    auto* line = route->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FALSE(line->loop) << "a back-and-forth route draws an open line";
    // The map sets no components on Drift, so its loop comes from the route template, whereas
    // Route turns it off.
    EXPECT_TRUE(root->transform().Find("Drift")->object().GetComponent<LineRenderer>()->loop) << "a loop closes";
    auto* balloon = root->transform().Find("Balloon")->object().GetComponent<BalloonTrigger>();
    // The map gives the balloon no position, so the 4 comes from Drift's only waypoint.
    EXPECT_NEAR(balloon->transform().position().z, 4, 1e-4f);
    auto* anim = guard->object().GetComponentInChildren<Animator>();
    ASSERT_TRUE(anim);
    e.RunSeconds(2.5f);
    EXPECT_GT(guard->transform().position().x, 0) << "walking towards B";
    EXPECT_GT(anim->GetFloat("Speed"), 0.5f) << "the walk animation follows the patrol";
    // Moving the guard to where it already stands holds it in place for 0.5 s. The check after 0.3
    // s falls inside that hold, so the patrol cannot have restarted the walk animation.
    guard->MoveTo(guard->transform().position(), {0, 0, 1}, 0.5f, {});
    e.RunSeconds(0.3f);
    EXPECT_LT(anim->GetFloat("Speed"), 0.5f) << "standing while held";
}
