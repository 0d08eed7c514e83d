// The watchers: a guard's cone catching the character (melee blow, ranged throw), the
// character's cone striking guards, the enemy cone variants' periodic search, and the
// breathing radius.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_melee.h"
#include "game/combat/range_attack_pool.h"
#include "game/movement/enemy_mover.h"
#include "game/vision/enemy_vision.h"
#include "game/vision/field_of_view.h"
#include "game/vision/field_of_view_melee_enemy.h"
#include "game/vision/player_vision.h"
#include "game/vision/scale_lerper.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Plays small scenes in a quiet engine with physics on and checks what happens once a vision cone
// catches somebody, whichever side is looking. The helpers build bodies, characters, guards and
// cones. A test then steps the engine so that the cones search, fires the animation events by
// hand, and reads states, colliders and log lines back. The engine is a member of the fixture, so
// objects and line counts start afresh in each test. Components go on before the first step,
// unless a test is about a late arrival.
struct Watchers : ::testing::Test {
    Engine e{test::QuietDef()};

    Watchers() { EnablePhysics(e); }

    // Turns a layer's index into the one-bit mask that the cones compare with: index 3 gives 8.
    // Object::layer takes the plain index instead, as Body() does. The shift needs an index from 0
    // to 31, so the name has to be a known layer.
    uint32_t Layer(const char* name) { return 1u << e.NameToLayer(name); }

    // The cone component sits on `o` itself, while its mesh lives on the child object;
    // viewMeshFilter is the link between them. Two tests pass 0 for radius and angle because their
    // cones take both from the enemy.
    template <class Cone>
    Cone* AddCone(Object* o, const char* target, float radius = 4, float angle = 90) {
        Object* view = e.CreateObject("FOV", &o->transform());
        auto* f = view->AddComponent<MeshFilter>();
        view->AddComponent<MeshRenderer>();
        auto* c = o->AddComponent<Cone>();
        c->viewRadius = radius;
        c->viewAngle = angle;
        c->meshResolution = 0.2f;
        c->edgeResolveIterations = 3;
        c->edgeDstThreshold = 0.5f;
        c->targetMask.value = Layer(target);
        c->obstacleMask.value = Layer("Wall");
        c->viewMeshFilter = f;
        return c;
    }
    // Kinematic and without gravity, so a body stays where the test puts it unless game code moves
    // it. Yaw is in degrees: 0 looks along +z, and 180 makes a body at positive z face the origin.
    Object* Body(const std::string& name, const char* layer, Vec3 at, float yaw = 0) {
        Object* o = e.CreateObject(name);
        o->layer = e.NameToLayer(layer);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles({0, yaw, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        o->AddComponent<CapsuleCollider>();
        return o;
    }
    Character* Player(Vec3 at, float yaw = 0) {
        Object* p = Body("Player", "Player", at, yaw);
        p->tag = "Player";
        return p->AddComponent<Character>();
    }
    // The cone keeps the default radius of 4 and angle of 90. A character at (0.5, 0, 2.5) is
    // about 2.55 away and 11 degrees off the axis, so it is well in view of a guard at the origin
    // with yaw 0.
    Enemy* Guard(const std::string& name, Vec3 at, float yaw) {
        Object* g = Body(name, "Enemy", at, yaw);
        g->AddComponent<EnemyMover>();
        AddCone<EnemyVision>(g, "Player");
        return g->AddComponent<Enemy>();
    }
    // Counts whole-line matches: a longer line that merely contains the text adds nothing.
    int Logged(const std::string& line) {
        int n = 0;
        for (auto& l : e.log.lines()) n += l == line;
        return n;
    }
};

}  // namespace

TEST_F(Watchers, MeleeGuardPullsTheCharacterInAndItsBlowKills) {
    Enemy* guard = Guard("Guard", {0, 0, 0}, 0);
    Object* cam = e.CreateObject("Jumpscare");
    // Switched off first, so that finding it active at the end shows that the blow turned it on.
    cam->SetActive(false);
    auto* vision = guard->GetComponent<EnemyVision>();
    vision->jumpscareCam = cam;
    vision->GetDamageEvent(0);  // nobody caught yet: nothing
    Character* c = Player({0.5f, 0, 2.5f}, 180);
    // A single frame is enough for this kind of cone to search and to react; the periodic cones
    // further down need 0.2 s.
    e.Step();
    ASSERT_EQ(vision->caught(), c);
    EXPECT_FALSE(c->Alive);
    EXPECT_FALSE(c->playerCollider()->enabled());
    EXPECT_EQ(Logged("LOSE"), 1);
    EXPECT_EQ(c->playerState, PlayerState::Idle) << "the blow decides, not the catch";

    vision->GetDamageEvent(0);
    EXPECT_EQ(c->playerState, PlayerState::Die);
    EXPECT_TRUE(cam->activeSelf());
    // The catch logged the first line and the blow adds the second.
    EXPECT_EQ(Logged("LOSE"), 2);
}

TEST_F(Watchers, RangedGuardHoldsTheCharacterAndTheLandedThrowKills) {
    Enemy* guard = Guard("Thrower", {0, 0, 0}, 0);
    Object* hand = e.CreateObject("Hand", &guard->transform());
    hand->transform().SetLocalPosition({0.3f, 1.2f, 0});
    // This pool sets the guard apart from the melee one and makes IsRangeAttack() true below. It
    // is added before the first step, so the very first catch already goes the ranged way.
    auto* pool = guard->object().AddComponent<RangeAttackPool>();
    ReadCtx ctx;
    ctx.engine = &e;
    // Answers with the hand whatever path is asked for, so the "holder" text need not match a real
    // path in the scene.
    ctx.resolve = [&](const std::string&) { return hand; };
    ReadComponentFields(*pool, Json::parse(R"({"throwingObject": "templates/guard_throwable.json", "holder": "Hand"})"), ctx);
    auto* vision = guard->GetComponent<EnemyVision>();
    Character* c = Player({0, 0, 3}, 180);
    e.Step();
    ASSERT_TRUE(vision->IsRangeAttack());
    ASSERT_EQ(vision->caught(), c);
    EXPECT_FALSE(c->Alive);
    EXPECT_TRUE(c->playerCollider()->enabled()) << "a ranged guard leaves the collider on";
    EXPECT_EQ(Logged("LOSE"), 0);

    vision->GetDamageEvent(0);  // an animation's damage event before the release
    EXPECT_NE(c->playerState, PlayerState::Die);
    vision->OnRangeAttackEvent();  // the release
    EXPECT_NE(c->playerState, PlayerState::Die) << "still in the air";
    // The checks above run without a step in between, so the throw has had no time to fly; these
    // 1.5 s cover both flight and hit.
    e.RunSeconds(1.5f);
    EXPECT_EQ(c->playerState, PlayerState::Die) << "the landed throw kills like the blow";
}

TEST_F(Watchers, GuardConeIgnoresTargetsWithoutACharacterAndReactsOnce) {
    Enemy* guard = Guard("Guard", {0, 0, 0}, 0);
    auto* vision = guard->GetComponent<EnemyVision>();
    // On the right layer and 2 units straight ahead, so the only thing it lacks is a Character.
    Object* stranger = Body("Stranger", "Player", {0, 0, 2});
    e.RunFrames(2);
    EXPECT_TRUE(vision->visibleTargets.empty());
    EXPECT_EQ(vision->caught(), nullptr);
    stranger->AddComponent<Character>();  // examined again on the next search
    e.Step();
    EXPECT_EQ(vision->visibleTargets.size(), 1u);
    // Three more frames in view would add entries or "LOSE" lines if the catch repeated itself.
    e.RunFrames(3);
    EXPECT_EQ(vision->visibleTargets.size(), 1u);
    EXPECT_EQ(Logged("LOSE"), 1);
}

TEST_F(Watchers, CharacterStrikesEveryGuardItCaughtWithOneBlow) {
    Character* c = Player({0, 0, 0});
    auto* pv = AddCone<PlayerVision>(&c->object(), "Enemy", 5, 90);
    // At (-1, 0, 3) and (1, 0, 3) the guards are about 3.16 away and 18 degrees to either side,
    // inside the character's radius of 5. Their own yaw of 0 keeps the character behind them, so
    // they can't catch it first.
    Enemy* a = Guard("GuardA", {-1, 0, 3}, 0);  // both look away from the character
    Enemy* b = Guard("GuardB", {1, 0, 3}, 0);
    e.Step();
    EXPECT_FALSE(a->Alive());
    EXPECT_FALSE(b->Alive());
    EXPECT_EQ(pv->waitingEnemies(), 2u);
    EXPECT_FALSE(a->GetComponent<EnemyVision>()->visionShown()) << "the caught side's cone is hidden";
    e.RunSeconds(0.3f);
    // Both guards are compared with the same spot: the caught ones are gathered at one point,
    // although they started 2 units apart.
    Vec3 spot = pv->GetPositionWithOffset(0);
    EXPECT_NEAR(Distance(a->transform().position(), spot), 0, 1e-3f);
    EXPECT_NEAR(Distance(b->transform().position(), spot), 0, 1e-3f);

    pv->GetDamageEvent(0);
    EXPECT_FALSE(a->bodyCollider()->enabled());
    EXPECT_FALSE(b->bodyCollider()->enabled());
    EXPECT_EQ(pv->waitingEnemies(), 0u);
    // Turned on again by hand, so that a second blow still reaching this guard would show by
    // turning it off.
    a->bodyCollider()->SetEnabled(true);
    pv->GetDamageEvent(0);  // the list is empty: nothing happens
    EXPECT_TRUE(a->bodyCollider()->enabled());
    EXPECT_TRUE(pv->visionShown()) << "the winner's cone stays shown";
}

TEST_F(Watchers, EnemyConeSearchesFiveTimesASecondAndCyclesIdleAndAttack) {
    Object* g = Body("Gunner", "Enemy", {0, 0, 0});
    Object* gun = e.CreateObject("Gun", &g->transform());
    auto* enemy = g->AddComponent<Enemy>();
    enemy->attackRange = 2;  // the cone's radius is twice the reach
    enemy->attackAngle = 90;
    // Radius and angle start at 0 and are filled in from the enemy during the first step: 2 * 2 =
    // 4, and 90.
    auto* fov = AddCone<FieldOfView>(g, "Player", 0, 0);
    fov->gun = gun;
    Character* c = Player({1, 0, 3});
    e.Step();
    EXPECT_FLOAT_EQ(fov->viewRadius, 4);
    EXPECT_FLOAT_EQ(fov->viewAngle, 90);
    uint64_t drawn = fov->viewMesh()->version();
    enemy->enemyState = EnemyState::Die;  // the first search resets it
    // One step and 0.1 s have passed after this, short of the first search. The next 0.15 s brings
    // the clock to about 0.27 s, past the search at 0.2 s but before the one at 0.4 s.
    e.RunSeconds(0.1f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Die) << "no search before 0.2 s";
    e.RunSeconds(0.15f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Attack);
    EXPECT_EQ(c->playerState, PlayerState::Lose);
    EXPECT_FALSE(c->playerCollider()->enabled()) << "the catch is applied: the walk stops";
    EXPECT_EQ(fov->visibleTargets.size(), 1u);
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // that the gun aims from its own position at the character.
    EXPECT_NEAR(Dot(gun->transform().forward(), ViewCone::Normalize(Vec3{1, 0, 3} - gun->transform().position())), 1, 1e-4f);
    c->playerCollider()->SetEnabled(true);  // back in view for the rest of the cycle

    c->transform().SetPosition({0, 0, -3});  // behind the gunner
    // Each 0.2 s run from here on takes in one search; this one goes from about 0.27 s to 0.47 s.
    e.RunSeconds(0.2f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Idle);
    EXPECT_TRUE(fov->visibleTargets.empty());
    c->transform().SetPosition({0, 0, 2});
    e.RunSeconds(0.2f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Attack);
    enemy->health = 0;
    e.RunSeconds(0.2f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Die);
    EXPECT_EQ(fov->viewMesh()->version(), drawn) << "drawn once, on the first frame";
}

TEST_F(Watchers, MeleeConeNeverResetsAndSearchesOnWhenDisabled) {
    Object* g = Body("Brute", "Enemy", {0, 0, 0});
    auto* enemy = g->AddComponent<EnemyMelee>();
    enemy->attackRange = 2;
    enemy->attackAngle = 90;
    auto* fov = AddCone<FieldOfViewMeleeEnemy>(g, "Player", 0, 0);
    Character* c = Player({0, 0, 2});
    e.RunSeconds(0.25f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Attack);
    EXPECT_EQ(c->playerState, PlayerState::Lose);
    EXPECT_FALSE(c->playerCollider()->enabled()) << "the catch is applied: the walk stops";
    // With the collider on again, the character drops out of the list below because it stands
    // behind the cone, not because there is nothing to hit.
    c->playerCollider()->SetEnabled(true);
    c->transform().SetPosition({0, 0, -3});
    e.RunSeconds(0.2f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Attack) << "this variant never sets Idle";
    EXPECT_TRUE(fov->visibleTargets.empty());

    fov->SetEnabled(false);  // as a struck guard does; the search goes on
    enemy->health = 0;
    c->transform().SetPosition({0, 0, 2});
    e.RunSeconds(0.2f);
    EXPECT_EQ(enemy->enemyState, EnemyState::Die);
    // The state is read before this step and the flag after it, which leaves isAlive a frame to
    // follow.
    e.Step();
    EXPECT_FALSE(enemy->isAlive);
}

TEST_F(Watchers, BreathingConeTakesDurationOverSpeedEachWay) {
    Enemy* guard = Guard("Guard", {0, 0, 0}, 0);
    auto* vision = guard->GetComponent<EnemyVision>();
    vision->viewRadius = 3;
    auto* still = guard->object().AddComponent<ScaleLerper>();
    still->minView = 1;
    still->maxView = 9;
    e.RunSeconds(1);
    EXPECT_FLOAT_EQ(vision->viewRadius, 3) << "not repeatable: the authored radius stays";
    // Removed, with a step after it, so that only one lerper drives the radius from here on.
    e.Destroy(still);
    e.Step();

    auto* lerper = guard->object().AddComponent<ScaleLerper>();
    lerper->repeatable = true;  // speed 2, duration 5: 2.5 s out, 2.5 s back
    lerper->minView = 2;
    lerper->maxView = 6;
    float t = 0, reachedMax = -1, backToMin = -1;
    while (t < 6) {
        e.Step();
        t += 1.0f / 60;
        // The exact comparison needs the lerper to land on its end values and not merely pass
        // them. The return is looked for only after the maximum, so a radius of 2 at the start
        // doesn't count. A value left at -1 fails the checks after the loop.
        if (reachedMax < 0 && vision->viewRadius == 6) reachedMax = t;
        if (reachedMax > 0 && backToMin < 0 && vision->viewRadius == 2) backToMin = t;
        // Halfway out: 1.25 of 2.5 s gives 2 + (6 - 2) * 0.5 = 4. Half a frame either way picks
        // out the one step nearest that time.
        if (std::fabs(t - 1.25f) < 0.5f / 60) {
            EXPECT_NEAR(vision->viewRadius, 4, 0.05f);
        }
    }
    EXPECT_NEAR(reachedMax, 2.5f, 2.5f / 60);
    EXPECT_NEAR(backToMin, 5.0f, 3.5f / 60);
    lerper->repeatable = false;  // the current breath finishes, then it stops
    // Longer than a whole breath of 5 s, so the one under way is surely over before the radius is
    // noted.
    e.RunSeconds(6);
    float stopped = vision->viewRadius;
    e.RunSeconds(3);
    EXPECT_FLOAT_EQ(vision->viewRadius, stopped);
}
