// Ragdolls of the shipped rigs: a character or guard that dies and is struck falls as
// one limp body on the floor (its joints hold every bone to the hips), where without
// the joints the struck bone flies off on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"
#include "game/combat/animator_controller.h"
#include "game/combat/body_path.h"
#include "game/game.h"
#include "game/movement/player_mover.h"
#include "support/game_engine.h"

using namespace ink;
using namespace inkway;

namespace {

struct Rig {
    std::unique_ptr<Engine> e;
    inkway::AnimatorController* ac = nullptr;
    std::vector<Joint*> joints;
    Transform* hips = nullptr;
    Transform* head = nullptr;

    // The template stands on a floor; guard models get the front end that the guard
    // templates put above them.
    void Load(const std::string& path) {
        e = test::GameEngine();
        Object* floor = e->CreateObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        auto t = e->assets.Load<Template>(path);
        ASSERT_TRUE(t);
        Object* o = e->Instantiate(*t);
        if (auto* m = o->GetComponent<PlayerMover>()) m->SetEnabled(false);
        if (auto* c = o->GetComponent<CapsuleCollider>()) c->SetEnabled(false);  // as on every death
        ac = o->GetComponent<inkway::AnimatorController>();
        if (!ac) ac = o->AddComponent<inkway::AnimatorController>();
        joints = o->GetComponentsInChildren<Joint>(true);
        hips = o->transform().Find("Model/Hips");
        head = o->transform().Find("Model/Hips/Head");
        ASSERT_TRUE(hips && head);
        e->RunSeconds(0.5f);  // standing, animated
    }
};

struct RagdollCase {
    const char* path;
    bool joints;
};

class Ragdoll : public ::testing::TestWithParam<RagdollCase> {};

TEST_P(Ragdoll, StruckBodyFallsAsOne) {
    Rig r;
    r.Load(GetParam().path);
    ASSERT_EQ(r.ac->bodyPaths.size(), 6u);
    ASSERT_EQ(r.joints.size(), 5u);  // head, arms and legs to the hips
    for (auto* j : r.joints) {
        EXPECT_EQ(j->connectedBody.get(), r.hips->object().GetComponent<Rigidbody>());
        EXPECT_FALSE(j->holding()) << "a living body is driven by its animation";
        if (!GetParam().joints) j->SetEnabled(false);
    }
    // Each bone's reach from the hips while standing.
    std::vector<float> reach;
    for (auto& b : r.ac->bodyPaths) reach.push_back(Distance(b->transform().position(), r.hips->position()));

    r.ac->OnDeath();
    r.head->object().GetComponent<Rigidbody>()->AddForce({0, 3, -6}, ForceMode::VelocityChange);  // the blow
    float worstGap = 0;
    for (int i = 0; i < 150; ++i) {
        r.e->Step(r.e->time.fixedDeltaTime);
        for (auto* j : r.joints)
            if (j->enabled()) worstGap = std::max(worstGap, Distance(j->anchorWorld(), j->connectedAnchorWorld()));
    }
    float spread = 0;
    for (size_t i = 0; i < reach.size(); ++i)
        spread = std::max(spread, std::fabs(Distance(r.ac->bodyPaths[i]->transform().position(), r.hips->position()) - reach[i]));
    if (!GetParam().joints) {
        EXPECT_GT(spread, 0.5f) << "unjointed, the struck head leaves the body";
        return;
    }
    EXPECT_LT(worstGap, 0.06f);
    EXPECT_LT(spread, 0.08f) << "every bone stays at its reach from the hips";
    for (auto* j : r.joints) EXPECT_TRUE(j->holding());
    // Down on the floor and at rest, not through it.
    EXPECT_LT(r.hips->position().y, 0.45f);
    for (auto& b : r.ac->bodyPaths) {
        EXPECT_GT(b->transform().position().y, -0.05f) << b->object().name;
        EXPECT_LT(b->rigidbody()->velocity().Magnitude(), 0.5f) << b->object().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rigs, Ragdoll,
                         ::testing::Values(RagdollCase{"templates/player.json", true},
                                           RagdollCase{"templates/player.json", false},
                                           RagdollCase{"templates/guard_melee_model.json", true},
                                           RagdollCase{"templates/guard_ranged_model.json", true}));

}  // namespace
