// Shots, the boss and breakable walls, on the shipped templates: volleys and their fan,
// the firing period, death by bullets, shots going home after three seconds or on a
// strike, and a wall cracking and bursting once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/template.h"
#include "game/combat/boss.h"
#include "game/combat/bullet.h"
#include "game/combat/projectile_boss.h"
#include "game/combat/wall.h"
#include "game/core/pooler.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

constexpr float kDt = 1.0f / 60;

// Signed yaw of a direction in degrees (0 along +z, positive towards +x).
float Yaw(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

struct Projectiles : ::testing::Test {
    Engine e{test::QuietDef()};
    void SetUp() override { EnablePhysics(e); }

    Object* Place(const std::string& tpl, Vec3 pos, Quat rot = Quat::Identity()) {
        return e.Instantiate(*e.assets.Load<Template>(tpl), pos, rot);
    }
    Object* Player(Vec3 pos) {
        Object* p = e.CreateObject("Target");
        p->tag = "Player";
        p->transform().SetPosition(pos);
        return p;
    }
    // A gun: a pool of the character's bullets standing at `pos`.
    Pooler* Gun(Vec3 pos) {
        Object* gun = e.CreateObject("Gun");
        gun->transform().SetPosition(pos);
        gun->SetActive(false);
        auto* pool = gun->AddComponent<Pooler>();
        pool->objectToPool.path = "templates/bullet.json";
        pool->objectToPool.ptr = e.assets.Load<Template>("templates/bullet.json");
        pool->poolSize = 2;
        pool->expandable = true;
        gun->SetActive(true);
        return pool;
    }
    Object* Fire(Pooler* gun, Vec3 at) {
        Object* b = gun->GetObject();
        b->transform().SetPosition(gun->transform().position());
        b->transform().SetForward((at - gun->transform().position()).Normalized());
        b->SetActive(true);
        return b;
    }
    static std::vector<Object*> Active(Pooler* pool) {
        std::vector<Object*> r;
        for (auto* c : pool->transform().children())
            if (c->object().activeSelf()) r.push_back(&c->object());
        return r;
    }
    int Count(const std::string& name) {
        int n = 0;
        for (auto* o : e.RootObjects())
            if (o->name == name && o->activeInHierarchy()) ++n;
        return n;
    }
};

Pooler* ShotsOf(Boss& boss) {
    // The shots' pool leaves the boss on its first frame, so that turning does not
    // swing the shots in flight; find it among the pools.
    for (auto* p : boss.engine().FindObjectsOfType<Pooler>())
        if (p->objectToPool.path == "templates/boss_shot.json") return p;
    return nullptr;
}

}  // namespace

TEST_F(Projectiles, BossFiresAFanOfSevenAtTheCharacterInItsFirstFrame) {
    Object* target = Player({6, 0, 8});
    Boss* boss = Place("templates/boss.json", {0, 0, 0})->GetComponent<Boss>();
    e.Step();
    Pooler* shots = ShotsOf(*boss);
    ASSERT_NE(shots, nullptr);
    EXPECT_EQ(shots->transform().parent(), nullptr);
    std::vector<Object*> fan = Active(shots);
    ASSERT_EQ(fan.size(), 7u);

    float aim = Yaw(target->transform().position() - boss->transform().position());
    EXPECT_NEAR(Yaw(boss->transform().forward()), aim, 0.01);
    std::vector<float> offsets;
    Vec3 muzzle = boss->muzzle()->transform().position();
    for (Object* s : fan) {
        // Fired from the muzzle this frame: at most one step of flight away.
        EXPECT_LT((s->transform().position() - muzzle).Magnitude(), 0.2f);
        EXPECT_NEAR(s->transform().forward().y, 0, 1e-4);
        offsets.push_back(Yaw(s->transform().forward()) - aim);
    }
    std::sort(offsets.begin(), offsets.end());
    const float want[] = {-9, -6, -3, 0, 3, 6, 9};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(offsets[size_t(i)], want[i], 0.01) << "shot " << i;
}

// Volleys leave in the first frame, then every time the timer has reached waitTime
// and dropped back to 0; a waitTime of 0 or less fires in every frame.
TEST_F(Projectiles, VolleyPeriodFollowsWaitTime) {
    struct Case {
        float waitTime;
        int frames;
        int volleys;
    };
    const Case cases[] = {{0, 20, 20}, {-1, 20, 20}, {0.5f, 170, 6}, {1.4f, 170, 2}};
    for (const Case& c : cases) {
        Engine fresh{test::QuietDef()};
        EnablePhysics(fresh);
        Object* p = fresh.CreateObject("Target");
        p->tag = "Player";
        p->transform().SetPosition({0, 0, 10});
        Object* o = fresh.Instantiate(*fresh.assets.Load<Template>("templates/boss.json"));
        Boss* boss = o->GetComponent<Boss>();
        boss->waitTime = c.waitTime;
        fresh.RunFrames(c.frames);
        Pooler* shots = ShotsOf(*boss);
        ASSERT_NE(shots, nullptr);
        EXPECT_EQ(int(Active(shots).size()), 7 * c.volleys) << "waitTime " << c.waitTime;
    }
}

TEST_F(Projectiles, ThreeBulletsBringDownABossOfThreeAndItStopsFiringButKeepsWatching) {
    Object* target = Player({0, 0, 12});
    Object* bossObj = Place("templates/boss.json", {0, 0, 0});
    Boss* boss = bossObj->GetComponent<Boss>();
    boss->waitTime = 0.25f;
    Pooler* gun = Gun({0, 1.1f, 6});
    e.Step();
    ASSERT_TRUE(boss->isAlive);
    EXPECT_EQ(boss->currentHealth, 3);

    for (int hit = 1; hit <= 3; ++hit) {
        Fire(gun, {0, 1.1f, 0});
        e.RunSeconds(0.6f);  // six units at 14 a second
        EXPECT_EQ(boss->currentHealth, 3 - hit) << "after bullet " << hit;
        EXPECT_EQ(boss->isAlive, hit < 3);
    }
    EXPECT_TRUE(bossObj->GetComponent<Animator>()->GetBool("IsAssassin"));

    Pooler* shots = ShotsOf(*boss);
    size_t before = Active(shots).size();
    e.RunSeconds(1);
    EXPECT_LE(Active(shots).size(), before) << "a fallen boss fires no more";

    target->transform().SetPosition({-10, 0, 0});
    e.Step();
    EXPECT_NEAR(Yaw(boss->transform().forward()), -90, 0.01);

    // A blow to a boss already down takes it further and sets the same death again.
    boss->TakeDamage(1);
    EXPECT_EQ(boss->currentHealth, -1);
    EXPECT_FALSE(boss->isAlive);
    EXPECT_TRUE(bossObj->GetComponent<Animator>()->GetBool("IsAssassin"));
}

TEST_F(Projectiles, BulletFliesItsThreeSecondsThenGoesBackToItsPool) {
    Pooler* gun = Gun({0, 1, 0});
    Object* b = Fire(gun, {0, 1, 100});
    auto* bullet = b->GetComponent<Bullet>();
    e.RunSeconds(kShotLifetime - 0.1f);
    ASSERT_TRUE(b->activeSelf());
    EXPECT_EQ(bullet->pool.get(), gun);
    EXPECT_NEAR(b->transform().position().z, bullet->speed * (kShotLifetime - 0.1f), 0.5f);
    e.RunSeconds(0.15f);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(gun->usedList.size(), 0u);
    EXPECT_NE(std::find_if(gun->freeList.begin(), gun->freeList.end(), [&](auto& w) { return w.get() == b; }),
              gun->freeList.end());

    // Recalled early and fired again: the first flight's timer is gone with it.
    Object* again = Fire(gun, {0, 1, 100});
    e.RunSeconds(1);
    gun->ReturnObject(again);
    Object* third = Fire(gun, {0, 1, 100});
    ASSERT_EQ(third, again);
    e.RunSeconds(kShotLifetime - 0.5f);
    EXPECT_TRUE(third->activeSelf()) << "a new flight gets its own three seconds";
}

TEST_F(Projectiles, BossShotStrikesTheCharacterOnceWithItsEffectAndGoesHome) {
    Object* body = Player({0, 0, 10});
    auto* capsule = body->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.75f, 0};
    capsule->height = 1.5f;
    capsule->radius = 0.32f;
    Boss* boss = Place("templates/boss.json", {0, 0, 0})->GetComponent<Boss>();
    boss->waitTime = 100;
    e.RunSeconds(1.6f);

    int lines = int(std::count(e.log.lines().begin(), e.log.lines().end(), "This bullet hit player"));
    EXPECT_EQ(lines, 1) << "only the middle shot of the fan meets a body this thin";
    EXPECT_EQ(Count("BossShotHitFx"), 1);
    Pooler* shots = ShotsOf(*boss);
    EXPECT_EQ(Active(shots).size(), 6u);
    for (auto* c : e.RootObjects())
        if (c->name == "BossShotHitFx") {
            EXPECT_NEAR(c->transform().position().z, 10 - 0.32f, 0.05f);
            EXPECT_NEAR(c->transform().forward().z, -1, 0.05f) << "the effect faces out of the surface";
        }

    // The other six find nothing ahead and fly on until their three seconds are out.
    e.RunSeconds(kShotLifetime - 1.8f);
    EXPECT_EQ(Active(shots).size(), 6u);
    e.RunSeconds(0.4f);
    EXPECT_EQ(Active(shots).size(), 0u);
}

// The wall loses a point to every bullet that passes into it; its three cracks show
// at a quarter, a half and three quarters of its health gone, and it bursts once.
TEST_F(Projectiles, WallCracksAndBurstsOnceAtItsNinthBullet) {
    Object* wallObj = Place("templates/breakable_wall.json", {0, 0, 5});
    Wall* wall = wallObj->GetComponent<Wall>();
    Pooler* gun = Gun({0, 0.6f, 0});
    e.Step();
    EXPECT_EQ(wall->maxHealth, 9);
    EXPECT_EQ(wall->currentHealth, 9);
    auto cracksShown = [&] {
        int n = 0;
        for (auto& c : wall->cracks) n += c && c->activeSelf();
        return n;
    };
    const int shownAfter[] = {0, 0, 0, 1, 1, 2, 2, 3, 3};
    for (int hit = 1; hit <= 8; ++hit) {
        Fire(gun, {0, 0.6f, 5});
        e.RunSeconds(0.5f);
        EXPECT_EQ(wall->currentHealth, 9 - hit);
        EXPECT_EQ(cracksShown(), shownAfter[hit]) << "after bullet " << hit;
    }
    EXPECT_TRUE(wallObj->activeSelf());
    EXPECT_EQ(Count("WallBreakFx"), 0);

    Fire(gun, {0, 0.6f, 5});
    e.RunSeconds(0.5f);
    EXPECT_FALSE(wallObj->activeSelf());
    EXPECT_TRUE(wall->broken());
    EXPECT_EQ(Count("WallBreakFx"), 1);

    wall->TakeDamage(1);
    EXPECT_EQ(wall->currentHealth, -1);
    EXPECT_EQ(Count("WallBreakFx"), 1) << "a wall that is gone bursts no more";
}

TEST_F(Projectiles, BossShotsChipABreakableWall) {
    Player({0, 0, 10});
    Wall* wall = Place("templates/breakable_wall.json", {0, 0, 4})->GetComponent<Wall>();
    Boss* boss = Place("templates/boss.json", {0, 0, 0})->GetComponent<Boss>();
    boss->waitTime = 100;
    e.RunSeconds(1.5f);
    // Three units wide at four away: the whole fan of seven strikes it.
    EXPECT_EQ(wall->currentHealth, 9 - 7);
    EXPECT_EQ(Active(ShotsOf(*boss)).size(), 0u);
}
