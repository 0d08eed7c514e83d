// The ranged guard's throw: the flight lasts distance / speed, the landing reports to
// the thrower's cone and stores the object once in ObjectPool, a second throw takes a
// new object, landed objects are reused, and the spin is a fixed angle per step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/template.h"
#include "game/combat/range_attack_pool.h"
#include "game/combat/simple_rotater.h"
#include "game/combat/throwing_object.h"
#include "game/core/object_pool.h"
#include "game/game.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Stands in for the thrower's cone and keeps the id of each landing report in order, so a test can
// check how many came and with what id. Game code cannot name this test-only class, so Describe
// has to expose GetDamageEvent under exactly that name for the report to arrive.
class DamageProbe : public Component {
    INK_COMPONENT(DamageProbe, Component)
public:
    std::vector<int> events;
    static void Describe(auto& t) { t.method("GetDamageEvent", &DamageProbe::GetDamageEvent); }
    void GetDamageEvent(int id) { events.push_back(id); }
};
INK_REGISTER(DamageProbe)

struct Throw : ::testing::Test {
    std::unique_ptr<Engine> e;
    RangeAttackPool* pool = nullptr;
    DamageProbe* cone = nullptr;

    // The pooling maps are static and outlive an engine, so they are emptied first; otherwise a
    // new thrower could be offered objects of the previous test's engine. The effect manager is
    // created here because HitEffects looks for splashes beneath it.
    void SetUp() override {
        ObjectPool::poolingMap().clear();
        ObjectPool::poolingMapStr().clear();
        e = std::make_unique<Engine>(test::QuietDef());
        EnablePhysics(*e);
        EnableAudio(*e, true);
        SetUpGame(*e);
        e->Instantiate(*e->assets.Load<Template>("templates/effect_manager.json"));
        pool = Thrower({0, 0, 0});
    }
    // Returns a thrower whose hand is already filled, one unit above `at`. It also points `cone`
    // at the new thrower's probe, while `pool` changes only in SetUp; after a second call the two
    // belong to different throwers.
    RangeAttackPool* Thrower(Vec3 at) {
        Object* g = e->CreateObject("Thrower");
        // Inactive until the template, holder and fov are set, so the pool does not start half
        // wired.
        g->SetActive(false);
        g->transform().SetPosition(at);
        Object* hand = e->CreateObject("Hand", &g->transform());
        hand->transform().SetLocalPosition({0, 1, 0});
        auto* p = g->AddComponent<RangeAttackPool>();
        p->throwingObject.path = "templates/guard_throwable.json";
        p->throwingObject.ptr = e->assets.Load<Template>(p->throwingObject.path);
        p->holder = hand;
        cone = g->AddComponent<DamageProbe>();
        p->fov = cone;
        g->SetActive(true);
        e->Step();  // first frame: the hand is filled
        return p;
    }
    // Needs a filled hand. After Throw, inHand() still gives the object just thrown, until the
    // next throw or refill replaces it.
    ThrowingObject& Held() { return *pool->inHand(); }
    void SetSpeed(float s) { Held().speed = s; }
    int HitEffects() {
        int n = 0;
        for (auto* fx : EffectManager::Instance()->object().GetComponentsInChildren<Effect>()) n += fx->object().name == "BloodHitSplashFx";
        return n;
    }
};

}  // namespace

TEST_F(Throw, FirstFrameFillsTheHandWithASpinnerHeldStill) {
    ThrowingObject& t = Held();
    EXPECT_EQ(t.rangePool(), pool);
    EXPECT_EQ(t.transform().parent(), &pool->holder->transform());
    EXPECT_NEAR(Distance(t.transform().position(), Vec3{0, 1, 0}), 0, 1e-5f);
    ASSERT_TRUE(t.rotater());
    EXPECT_FALSE(t.rotater()->enabled());
    EXPECT_TRUE(t.rotater()->object().activeSelf());
    Quat before = t.rotater()->transform().localRotation();
    e->RunFrames(10);
    EXPECT_NEAR(Quat::Angle(before, t.rotater()->transform().localRotation()), 0, 1e-4f) << "no spin in the hand";
    t.Hide();
    EXPECT_FALSE(t.rotater()->object().activeSelf());
}

// Distances are measured from the hand at (0, 1, 0). The target (3, 5, 0) is offset by (3, 4, 0),
// which is 5 units, so speed 5 lands after 1 second.
TEST_F(Throw, FlightTimeIsDistanceOverSpeed) {
    struct Case {
        Vec3 target;
        float speed, lands;  // seconds
    } cases[] = {
        {{0, 1, 4}, 1, 4},
        {{0, 1, 4}, 2, 2},
        {{3, 5, 0}, 5, 1},
        {{0, 1, 0}, 1, 0},  // at the thrower's own hand: lands at once
    };
    for (const auto& c : cases) {
        // A new engine, thrower and probe for each case, so that no events or stored objects carry
        // over. Pointers from the previous case are dead from here on.
        SetUp();
        SCOPED_TRACE(c.lands);
        SetSpeed(c.speed);
        ThrowingObject* t = pool->inHand();
        pool->Throw(c.target);
        EXPECT_EQ(t->transform().parent(), nullptr) << "it leaves the hand";
        EXPECT_TRUE(t->rotater()->enabled()) << "and spins";
        if (c.lands > 0) {
            e->RunSeconds(c.lands - 0.1f);
            EXPECT_TRUE(cone->events.empty()) << "still flying";
            EXPECT_TRUE(t->object().activeSelf());
            if (c.lands >= 1) {
                EXPECT_GT(t->transform().position().y, std::max(1.0f, c.target.y) - 0.5f) << "an arc, not a line";
            }
        }
        // Together with the wait above, this brackets the landing between 0.1 s before and 0.05 s
        // after the expected time.
        e->RunSeconds(0.15f);
        EXPECT_EQ(cone->events, std::vector<int>{0});
        EXPECT_FALSE(t->object().activeSelf());
        EXPECT_NEAR(Distance(t->transform().position(), c.target), 0, 1e-3f);
    }
}

TEST_F(Throw, LandingHitsPlaysItsEffectAndIsStoredOnce) {
    ThrowingObject* t = pool->inHand();
    pool->Throw({0, 1, 2});
    // No speed is set here, so the template's own must cover these 2 units within the second.
    e->RunSeconds(1);
    EXPECT_EQ(cone->events.size(), 1u);
    EXPECT_EQ(HitEffects(), 1);
    EXPECT_EQ(ObjectPool::Count(typeid(ThrowingObject)), 1u);
    // A second throw takes an object for the hand first (here the landed one back
    // from the pool); each landing stores its object once.
    pool->Throw({0, 1, 2});
    // Read after Throw, this is the object now in flight, not one waiting for a later throw.
    ThrowingObject* second = pool->inHand();
    e->RunSeconds(1);
    EXPECT_EQ(cone->events.size(), 2u);
    auto& stored = ObjectPool::poolingMap()[typeid(ThrowingObject)];
    ASSERT_EQ(stored.size(), 1u) << "the new hand took the first landed object back out";
    EXPECT_EQ(stored.front().get(), second);
    EXPECT_EQ(second->object().activeSelf(), false);
    EXPECT_EQ(second, t) << "the second throw reused the first landed object";
}

// No frame runs between the throws, so nothing has landed to be reused: the first uses the held
// object and the other two each need a new one. Comparing the stored count with the distinct count
// would expose a double entry.
TEST_F(Throw, ThrowsInQuickSuccessionNeverStoreOneObjectTwice) {
    std::set<ThrowingObject*> flown;
    for (int i = 0; i < 3; ++i) {
        pool->Throw({float(i), 1, 3});
        flown.insert(pool->inHand());
    }
    EXPECT_EQ(flown.size(), 3u) << "three objects in the air at once";
    e->RunSeconds(2);
    EXPECT_EQ(cone->events.size(), 3u);
    auto& stored = ObjectPool::poolingMap()[typeid(ThrowingObject)];
    std::set<Living*> distinct;
    for (auto& s : stored) distinct.insert(s.get());
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_EQ(distinct.size(), 3u);
}

// The landing must come before the second thrower is made, since its first frame fills the hand
// from the pool. That takes the only stored object out, leaving a count of 0.
TEST_F(Throw, AnotherThrowerReusesALandedObject) {
    ThrowingObject* t = pool->inHand();
    pool->Throw({0, 1, 1});
    e->RunSeconds(0.5f);
    ASSERT_FALSE(t->object().activeSelf());
    RangeAttackPool* other = Thrower({5, 0, 0});
    EXPECT_EQ(other->inHand(), t);
    EXPECT_EQ(t->rangePool(), other);
    EXPECT_TRUE(t->object().activeSelf());
    EXPECT_FALSE(t->thrown());
    EXPECT_NEAR(Distance(t->transform().position(), Vec3{5, 1, 0}), 0, 1e-5f);
    EXPECT_EQ(ObjectPool::Count(typeid(ThrowingObject)), 0u);
}

// Destroying the landed object leaves its entry behind in the static pool. The new thrower has to
// pass over that dead entry and still end up with an active object; `t` must not be used after the
// Step.
TEST_F(Throw, StoredObjectsOfAnUnloadedSceneAreReplacedByFreshCopies) {
    ThrowingObject* t = pool->inHand();
    pool->Throw({0, 1, 1});
    e->RunSeconds(0.5f);
    e->Destroy(&t->object());
    e->Step();
    RangeAttackPool* other = Thrower({5, 0, 0});
    ASSERT_TRUE(other->inHand());
    EXPECT_TRUE(other->inHand()->object().activeSelf());
}

TEST_F(Throw, SpinIsAFixedAnglePerPhysicsStep) {
    Object* o = e->CreateObject("Spinner");
    auto* r = o->AddComponent<SimpleRotater>();
    r->YSpeed = 10;
    // Matching the physics step to the frame length makes each Step below run one physics step.
    e->time.fixedDeltaTime = 0.02f;
    e->Step(0.02f);
    e->Step(0.02f);
    e->Step(0.02f);
    Vec3 f = o->transform().rotation() * Vec3::Forward();
    // Yaw is read from where forward now points, 0 along +z and positive towards +x; 57.29578
    // turns radians into degrees.
    float yaw = std::atan2(f.x, f.z) * 57.29578f;
    EXPECT_NEAR(yaw, 30, 0.01f) << "three steps, ten degrees each, whatever the step length";
}
