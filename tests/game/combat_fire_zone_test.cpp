// The firing spot: the walking character shoots at the target from inside it, and only
// there, only while walking, and only while the target still stands.
#include <gtest/gtest.h>

#include "game/combat/bullet.h"
#include "game/combat/character.h"
#include "game/combat/fire_zone.h"
#include "element_map.h"

namespace inkway::elements_test {

namespace {

struct FiringSpot : ElementMap {
    FireZone* zone = nullptr;
    Character* c = nullptr;
    void SetUp() override {
        Boot(R"(, {"name": "Zone", "template": "templates/fire_zone.json", "position": [0, 0, 0],
                   "components": [{"type": "FireZone", "target": "Map/Dummy"}]},
                 {"name": "Dummy", "position": [4, 0, 5]})");
        zone = &Find<FireZone>();
        c = GameplayManager::CurrentPlayer();
    }
    int Flying() {
        int n = 0;
        for (auto* b : e->FindObjectsOfType<Bullet>()) n += b->object().activeInHierarchy();
        return n;
    }
    // One frame of the zone with the character standing at `local` on the map.
    int ShotsFrom(Vec3 local, PlayerState state) {
        c->transform().SetPosition(GameplayManager::CurrentMap()->transform().TransformPoint(local));
        c->playerState = state;
        int before = Flying();
        zone->Update();
        return Flying() - before;
    }
};

}  // namespace

TEST_F(FiringSpot, WalkingInsideShootsLevelAtTheTarget) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ShotsFrom({0.5f, 0, 0.3f}, PlayerState::Run), 1);
    Object* muzzle = c->bulletDirection.get();
    ASSERT_NE(muzzle, nullptr);
    Vec3 to = OnMap("Dummy")->transform().position() - muzzle->transform().position();
    to.y = 0;
    Vec3 f = muzzle->transform().forward();
    EXPECT_NEAR(f.y, 0, 1e-4);
    EXPECT_NEAR(Dot(f, to.Normalized()), 1, 1e-4);
    // The shot flies free of the walking character: its pool is not under it.
    for (auto* b : e->FindObjectsOfType<Bullet>())
        EXPECT_FALSE(b->transform().IsChildOf(&c->transform()));
}

TEST_F(FiringSpot, NoShotOutsideStandingStillOrAtAFallenTarget) {
    EXPECT_EQ(ShotsFrom({0, 0, 1.5f}, PlayerState::Run), 0) << "just past the pad's edge";
    EXPECT_EQ(ShotsFrom({0, 0, 0}, PlayerState::Idle), 0);
    EXPECT_EQ(ShotsFrom({0, 0, 0}, PlayerState::Win), 0);
    OnMap("Dummy")->SetActive(false);
    EXPECT_EQ(ShotsFrom({0, 0, 0}, PlayerState::Run), 0);
}

}  // namespace inkway::elements_test
