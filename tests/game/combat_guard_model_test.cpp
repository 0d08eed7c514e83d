// The shipped guard models as a guard template uses them: walking while their patrol
// travels, the attack, throw, hurt and death states with the clip events the guards'
// cones listen for, and the death event that lets the body go limp.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "game/combat/animator_controller.h"
#include "game/combat/body_path.h"
#include "game/game.h"
#include "game/vision/field_of_view_player.h"
#include "support/game_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Stands in for the guard's cone: records the clip events and, like the guard's cone,
// lets the body go limp on the death event. It draws and searches nothing.
class GuardConeProbe : public FieldOfViewPlayer {
    INK_COMPONENT(GuardConeProbe, FieldOfViewPlayer)
public:
    std::vector<std::string> calls;
    void Start() override {}
    void LateUpdate() override {}
    void GetDamageEvent(int n) override { calls.push_back("damage " + std::to_string(n)); }
    void OnDeathEvent() override {
        calls.push_back("death");
        if (auto* ac = GetComponent<inkway::AnimatorController>()) ac->OnDeath();
    }
    void OnRangeAttackEvent() override { calls.push_back("range"); }
};
INK_REGISTER(GuardConeProbe)

struct GuardModel : ::testing::TestWithParam<const char*> {
    std::unique_ptr<Engine> e;
    Object* guard = nullptr;
    Object* model = nullptr;
    GuardConeProbe* cone = nullptr;
    inkway::AnimatorController* ac = nullptr;
    Animator* an = nullptr;

    void SetUp() override {
        e = test::GameEngine();
        auto t = e->assets.Load<Template>(std::string("templates/") + GetParam() + "_model.json");
        ASSERT_TRUE(t);
        guard = e->CreateObject("Guard");
        // The cone is on the guard before its model, as in a guard template: the model's
        // clip-event relay finds it when it is made.
        cone = guard->AddComponent<GuardConeProbe>();
        model = e->Instantiate(*t, &guard->transform());
        ac = guard->AddComponent<inkway::AnimatorController>();
        an = ac->animator.get();
        ASSERT_TRUE(an);
        e->Step();
    }
    std::string State() const { return an->GetCurrentStateInfo(0).name(); }
    bool Melee() const { return std::string(GetParam()) == "guard_melee"; }
};

TEST_P(GuardModel, WalksWhileTravellingAndIdlesStanding) {
    EXPECT_EQ(State(), "Idle");
    for (int i = 0; i < 30; ++i) {
        ac->UpdateSpeed(1);  // as the patrol mover reports a guard on its way
        e->Step();
    }
    EXPECT_EQ(State(), "Walk");
    EXPECT_TRUE(ac->InMovementState());
    for (int i = 0; i < 30; ++i) {
        ac->UpdateSpeed(0);
        e->Step();
    }
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(ac->InMovementState());
}

TEST_P(GuardModel, AttacksFireTheirEventsAndComeBackToIdle) {
    ac->SetAttack();
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(), "Attack");
    EXPECT_FALSE(ac->InMovementState());
    e->RunSeconds(1);
    EXPECT_EQ(cone->calls, (std::vector<std::string>{"damage 0"}));
    EXPECT_EQ(State(), "Idle");

    ac->SetRangeAttack();
    e->RunSeconds(1.2f);
    EXPECT_EQ(cone->calls.back(), Melee() ? "damage 0" : "range") << "the throw lets go of its object";
    EXPECT_EQ(State(), "Idle");

    // The stand-alone melee guard's fighting flag keeps it swinging until it clears.
    an->SetBool("IsFighting", true);
    e->RunSeconds(2);
    EXPECT_EQ(State(), "Fight");
    EXPECT_GE(cone->calls.size(), 3u);
    an->SetBool("IsFighting", false);
    e->RunSeconds(0.5f);
    EXPECT_EQ(State(), "Idle");
}

TEST_P(GuardModel, StruckGuardGoesLimpFromItsHurtClip) {
    Vec3 hips = model->transform().Find("Model/Hips")->position();
    ac->GetDamage(0);
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(), "Scissor Kick");
    e->RunSeconds(0.3f);
    EXPECT_EQ(cone->calls, (std::vector<std::string>{"death"}));
    EXPECT_FALSE(an->enabled());
    for (auto& b : ac->bodyPaths) EXPECT_FALSE(b->rigidbody()->isKinematic) << b->object().name;
    e->RunSeconds(1);
    EXPECT_LT(model->transform().Find("Model/Hips")->position().y, hips.y - 0.2f);
}

TEST_P(GuardModel, AssassinatedGuardTopplesThenGoesLimp) {
    an->SetBool("IsAssassin", true);
    e->RunSeconds(0.5f);
    EXPECT_EQ(State(), "Die");
    EXPECT_TRUE(cone->calls.empty());
    e->RunSeconds(0.7f);
    EXPECT_EQ(cone->calls, (std::vector<std::string>{"death"}));
    EXPECT_FALSE(an->enabled());
}

INSTANTIATE_TEST_SUITE_P(Guards, GuardModel, ::testing::Values("guard_melee", "guard_ranged"));

TEST(GuardProps, CameraBalloonAndThrowableLoad) {
    Engine e(test::QuietDef());
    SetUpGame(e);
    for (const char* path : {"templates/security_camera_model.json", "templates/balloon_model.json",
                             "templates/guard_throwable_model.json"}) {
        auto t = e.assets.Load<Template>(path);
        ASSERT_TRUE(t) << path;
        EXPECT_TRUE(e.Instantiate(*t)) << path;
    }
    e.RunSeconds(0.5f);
}

}  // namespace

namespace {

// The model stand: idle, striking and struck guards side by side; the struck ones carry
// their AnimatorController on the animated object itself, which takes the hurt clip's
// OnDeath event directly and goes limp.
TEST(GuardStand, StruckGuardsLieLimpAndWhole) {
    auto game = test::GameEngine();
    Engine& e = *game;
    e.scenes().LoadSceneNow("GuardTest");
    e.RunSeconds(2.5f);
    for (const char* name : {"MeleeLimp", "RangedLimp"}) {
        Object* g = e.Find(name);
        ASSERT_TRUE(g) << name;
        EXPECT_LT(g->transform().Find("Model/Hips")->position().y, 0.45f) << name;
        for (auto* j : g->GetComponentsInChildren<Joint>()) {
            EXPECT_TRUE(j->holding()) << name;
            EXPECT_LT(Distance(j->anchorWorld(), j->connectedAnchorWorld()), 0.06f) << name;
        }
    }
    for (const char* name : {"MeleeIdle", "MeleeStrike", "RangedIdle", "RangedThrow"})
        EXPECT_NEAR(e.Find(name)->transform().Find("Model/Hips")->position().y, 0.59f, 0.05f) << name;
}

}  // namespace
