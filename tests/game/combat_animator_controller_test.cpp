// The animation front end on the shipped character controller: carried items, the
// one-time end-of-level animation, walking states, hurt, finale parameters, events
// and the ragdoll.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"
#include "game/combat/animator_controller.h"
#include "game/combat/animator_event_stub.h"
#include "game/combat/body_path.h"
#include "game/game.h"
#include "game/movement/player_mover.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// ac and an point into an object that e owns, so they are good only while that engine lives. gtest
// builds a new fixture for each test, which gives each one a fresh character.
struct Anim : ::testing::Test {
    std::unique_ptr<Engine> e;
    inkway::AnimatorController* ac = nullptr;
    Animator* an = nullptr;

    void SetUp() override {
        e = std::make_unique<Engine>(test::QuietDef());
        EnablePhysics(*e);
        SetUpGame(*e);
        auto t = e->assets.Load<Template>("templates/player.json");
        ASSERT_TRUE(t);
        Object* p = e->Instantiate(*t);
        ac = p->GetComponent<inkway::AnimatorController>();
        ASSERT_TRUE(ac);
        an = ac->animator.get();
        ASSERT_TRUE(an);
        // The follower feeds the walk value every frame; these tests feed it themselves.
        p->GetComponent<PlayerMover>()->SetEnabled(false);
        e->Step();
    }
    bool Hammer() const { return ac->hammerObject()->activeSelf(); }
    bool Dumbbell() const { return ac->dumbbellObject()->activeSelf(); }
    std::string State() const { return an->GetCurrentStateInfo(0).name(); }
};

}  // namespace

// The rows run in order on one character, so each starts from what the last one left. Speed 3
// shows both items when it follows 2, but only the dumbbell when it follows 0.5, which has hidden
// both. 2.5 hides both as well, so a value between 2 and 3 does not count as either.
TEST_F(Anim, SpeedShowsTheCarriedItems) {
    struct Step {
        float speed;
        bool hammer, dumbbell;
    } steps[] = {
        {1, false, false}, {2, true, false}, {3, true, true},  // showing one never hides the other
        {0.5f, false, false}, {3, false, true}, {2, true, true}, {2.5f, false, false}, {0, false, false},
    };
    for (auto& s : steps) {
        ac->UpdateSpeed(s.speed);
        EXPECT_EQ(Hammer(), s.hammer) << s.speed;
        EXPECT_EQ(Dumbbell(), s.dumbbell) << s.speed;
    }
}

TEST_F(Anim, SpeedPicksTheLocomotionState) {
    struct Case {
        float speed;
        const char* state;
    } cases[] = {{1, "Run"}, {2, "Hammer Walk"}, {3, "Dumbbell Walk"}, {0, "Idle"}};
    for (auto& c : cases) {
        // Thirty frames at 1/60 s give the cross-fade half a second to finish. The speed is sent
        // again before each step, as the switched-off follower would do.
        for (int i = 0; i < 30; ++i) {
            ac->UpdateSpeed(c.speed);
            e->Step();
        }
        EXPECT_EQ(State(), c.state);
        EXPECT_TRUE(ac->InMovementState()) << c.state;
    }
}

TEST_F(Anim, EndgamePlaysOnlyTheFirstOutcome) {
    ac->UpdateSpeed(2);
    ac->UpdateSpeed(3);
    ac->SetEndgame(true);
    EXPECT_FALSE(Hammer());
    EXPECT_FALSE(Dumbbell());
    // No frame has run since the win was reported, so the first outcome has to be remembered by
    // the call itself; the animator has not yet reached Victory. The later call repeats the check
    // once that state is playing.
    ac->SetEndgame(false);
    e->RunSeconds(0.3f);
    EXPECT_EQ(State(), "Victory");
    EXPECT_FALSE(ac->InMovementState());
    ac->SetEndgame(false);
    e->RunSeconds(0.3f);
    EXPECT_EQ(State(), "Victory");
}

TEST_F(Anim, AttackLeavesTheWalkingStatesAndComesBack) {
    EXPECT_EQ(ac->SetAttack(), 0);
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(), "Attack");
    EXPECT_FALSE(ac->InMovementState());
    // By now 1.2 s have passed since the attack began, enough for it to play out and return to a
    // walking state without another call.
    e->RunSeconds(1);
    EXPECT_TRUE(ac->InMovementState());
    EXPECT_EQ(ac->SetRangeAttack(), 0);
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(), "RangeAttack");
}

TEST_F(Anim, HurtCrossFadesToTheKick) {
    ac->GetDamage(7);
    e->RunSeconds(0.15f);
    EXPECT_EQ(State(), "Scissor Kick");
    EXPECT_FALSE(ac->InMovementState());
}

TEST_F(Anim, FinaleParametersAndTheIdleEvent) {
    ac->SetFirstPoop();
    // Read before any step, so the 2 comes straight from SetFirstPoop. The clip's event needs
    // frames to run and replaces it later.
    EXPECT_EQ(an->GetFloat("Dance"), 2);
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(), "FirstPoop");
    e->RunSeconds(1.3f);  // the clip's event sets Dance to 1, then the seat idles
    EXPECT_EQ(an->GetFloat("Dance"), 1);
    EXPECT_EQ(State(), "Poop Idle");
    ac->SetPoop();
    e->RunSeconds(0.1f);
    EXPECT_EQ(State(), "Poop");
    ac->SetFly();
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(), "Fly");
}

TEST_F(Anim, StubSetsDanceOnItsOwnAnimator) {
    auto* stub = ac->object().GetComponent<AnimatorEventStub>();
    ASSERT_TRUE(stub);
    an->SetFloat("Dance", 2);
    // Called by hand with no step in between, so the change from 2 to 1 can only be the stub's own
    // write and not a clip event.
    stub->ChangeToPoopIdle();
    EXPECT_EQ(an->GetFloat("Dance"), 1);
    stub->OnGetDamage(1);  // no vision cone on this rig: nothing happens
    stub->OnDeath();
    stub->OnRangeAttack();
}

TEST_F(Anim, DeathHandsTheBonesToPhysics) {
    ASSERT_EQ(ac->bodyPaths.size(), 6u);
    Transform& head = ac->bodyPaths[1]->transform();
    float y0 = head.position().y;
    // As when shocked: the capsule goes first, so the bones fall free of it.
    ac->object().GetComponent<CapsuleCollider>()->SetEnabled(false);
    ac->OnDeath();
    EXPECT_FALSE(an->enabled());
    for (auto& b : ac->bodyPaths) {
        EXPECT_FALSE(b->rigidbody()->isKinematic);
        // The bones start from rest: no speed is carried over from the animation, and the fall
        // measured below comes from physics alone.
        EXPECT_EQ(b->rigidbody()->velocity().Magnitude(), 0);
    }
    // Free fall at 9.81 m/s² covers about 0.78 m in 0.4 s, so the 0.3 m asked for leaves room for
    // the joints and the floor to hold the head back.
    e->RunSeconds(0.4f);
    EXPECT_LT(head.position().y, y0 - 0.3f) << "from " << y0;
}

TEST(AnimBare, DeathWithoutBonesOnlyStopsTheAnimator) {
    Engine e(test::QuietDef());
    SetUpGame(e);
    Object* o = e.CreateObject("Guard");
    auto* an = o->AddComponent<Animator>();
    auto* ac = o->AddComponent<inkway::AnimatorController>();
    EXPECT_EQ(ac->animator.get(), an);
    EXPECT_TRUE(ac->bodyPaths.empty());
    ac->OnDeath();
    EXPECT_FALSE(an->enabled());
    ac->SetDeathAll();
    ac->UpdateSpeed(2);  // no hammer authored: nothing to show
    e.Step();
    EXPECT_FALSE(ac->InMovementState()) << "no controller, no walking state";
}
