// Joints: each kind holds its pivot and keeps its own freedom and limits, joints live
// through their bodies switching kinematic, disabled or destroyed, joined bodies skip
// each other, and joints load and copy from content files with checked fields.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

constexpr float kRadToDeg = 57.2957795f;

// A kinematic post at (0, 5, 0) and a 1 m bar reaching out to its +x, joined at the
// post by the bar's near end.
struct Pendulum : ::testing::Test {
    Engine e{test::QuietDef()};
    PhysicsWorld& world = EnablePhysics(e);
    Rigidbody* post = nullptr;
    Rigidbody* bob = nullptr;
    Joint* joint = nullptr;

    // Removes the last pendulum, whatever is left of it.
    void Clear() {
        // The while loop takes out each object of that name, and does nothing for a name a test
        // has already destroyed. Without this, a second Build in the same test would leave an
        // older post and bob in the world, and their joint would be counted too.
        for (const char* n : {"Post", "Bob"})
            while (Object* o = e.Find(n)) e.DestroyImmediate(o);
        // The components went away with their objects, so the pointers are reset here. Until the
        // next Build, Bob, Gap and Droop have nothing to read and must not be called.
        post = bob = nullptr;
        joint = nullptr;
    }
    // The fields are set after AddComponent but before the next step, so callers may still change
    // axis, limits or kind right after Build returns. The bar's centre is at x 0.5 and its anchor
    // is 0.5 back along its own x, which puts the pivot at (0, 5, 0), the post's centre. Limits
    // start off so that a test must ask for them.
    void Build(JointKind kind, bool bobKinematic = false) {
        Clear();
        Object* p = e.CreateObject("Post");
        p->transform().SetPosition({0, 5, 0});
        p->AddComponent<SphereCollider>()->radius = 0.1f;
        post = p->AddComponent<Rigidbody>();
        post->isKinematic = true;
        Object* b = e.CreateObject("Bob");
        b->transform().SetPosition({0.5f, 5, 0});
        b->AddComponent<BoxCollider>()->size = {1, 0.2f, 0.2f};
        bob = b->AddComponent<Rigidbody>();
        bob->isKinematic = bobKinematic;
        joint = b->AddComponent<Joint>();
        joint->kind = kind;
        joint->connectedBody = post;
        joint->anchor = {-0.5f, 0, 0};
        joint->axis = {0, 0, 1};
        joint->useLimits = false;
    }
    Vec3 Bob() const { return bob->transform().position(); }
    // Both anchors should be one point in the world, so this distance is the error the solver
    // leaves at the pivot.
    float Gap() const { return Distance(joint->anchorWorld(), joint->connectedAnchorWorld()); }
    // Angle of the arm below the horizontal, in degrees.
    float Droop() const {
        // The sine of the droop is the downward part of the unit vector from post to bob: a bob at
        // (0.35, 4.65, 0) gives about 0.707 and so 45 degrees. The result stays within -90 to 90,
        // so an arm swinging past the vertical reads as rising again. The clamp keeps a rounding
        // excess over 1 from turning asin into NaN.
        Vec3 d = (Bob() - Vec3{0, 5, 0}).Normalized();
        return std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * kRadToDeg;
    }
};

TEST_F(Pendulum, EachKindHoldsItsPivotAndKeepsItsFreedom) {
    struct Case {
        JointKind kind;
        float minDroop, maxDroop;  // lowest reached, degrees below the horizontal
        bool swingsSideways;       // a push along z moves the bob out of the x-y plane
    } cases[] = {
        {JointKind::Fixed, -2, 2, false},
        {JointKind::Hinge, 80, 180, false},
        {JointKind::Point, 60, 180, true},
        {JointKind::ConeTwist, 25, 36, true},  // 30 degree cone around the arm
    };
    // Droop cannot return more than 90, so a maxDroop of 180 leaves that side open. Only the rows
    // for Fixed and ConeTwist have an upper bound that can fail.
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Build(c.kind);
        if (c.kind == JointKind::ConeTwist) {
            // For the cone the axis has to run along the arm, not across it as Build sets it. The
            // 30 degree swing limits then stop the fall, and the 25 to 36 window leaves room for
            // solver softness.
            joint->axis = {1, 0, 0};
            joint->swingLimit1 = joint->swingLimit2 = 30;
        }
        // One step lets the world take up the new bodies and joint before the push. The assertion
        // stops the case here if no constraint was made, as the later figures would mean nothing.
        e.Step(e.time.fixedDeltaTime);
        ASSERT_TRUE(joint->holding());
        bob->AddForce({0, 0, 1}, ForceMode::VelocityChange);
        // The starting value for deepest is the lowest angle Droop can give, so the first step
        // always replaces it.
        float deepest = -90, widest = 0, worstGap = 0;
        for (int i = 0; i < 120; ++i) {
            e.Step(e.time.fixedDeltaTime);
            deepest = std::max(deepest, Droop());
            widest = std::max(widest, std::fabs(Bob().z));
            worstGap = std::max(worstGap, Gap());
            // The pivot is at the post's centre and the bob's centre is half a metre from it, so
            // this distance holds for each kind, whichever way the arm is free to turn.
            EXPECT_NEAR(Distance(Bob(), {0, 5, 0}), 0.5f, 0.02f) << "step " << i;
        }
        EXPECT_LT(worstGap, 0.02f);
        EXPECT_GE(deepest, c.minDroop);
        EXPECT_LE(deepest, c.maxDroop);
        // Fixed and Hinge about z must both resist the 1 m/s push along z, so the bob may leave
        // the x-y plane by less than 1 cm.
        if (c.swingsSideways) EXPECT_GT(widest, 0.05f);
        else EXPECT_LT(widest, 0.01f);
    }
}

TEST_F(Pendulum, HingeStopsAtItsLimits) {
    // The bar droops under gravity, which turns it the negative way about +z.
    struct Case {
        Vec3 axis;
        float lower, upper, droop;
    } cases[] = {{{0, 0, 1}, -20, 60, 20}, {{0, 0, 1}, -50, 10, 50}, {{0, 0, -1}, -20, 60, 60}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.droop);
        Build(JointKind::Hinge);
        joint->axis = c.axis;
        joint->useLimits = true;
        joint->lowerLimit = c.lower;
        joint->upperLimit = c.upper;
        e.RunSeconds(1.5f);
        EXPECT_NEAR(Droop(), c.droop, 4);
        EXPECT_LT(Gap(), 0.02f);
    }
}

TEST_F(Pendulum, RestPoseOutlivesKinematicSwitchesAndDisabledBodies) {
    Build(JointKind::Fixed, true);
    e.Step(e.time.fixedDeltaTime);
    // Both ends kinematic: the joint waits without a constraint.
    EXPECT_FALSE(joint->holding());
    EXPECT_EQ(world.holdingJointCount(), 0);
    // The bob is carried elsewhere while kinematic (an animation), then let go: the
    // rest pose taken at the start pulls it back beside the post.
    bob->transform().SetPosition({0.8f, 4.6f, 0.2f});
    // This step runs while the bob is still kinematic, so the physics side sees the carried
    // position before the joint gets a body it can pull. The offset from rest is (0.3, -0.4, 0.2),
    // about 0.54 m, which the joint must close to within 5 cm.
    e.Step(e.time.fixedDeltaTime);
    bob->SetKinematic(false);
    e.RunSeconds(1);
    EXPECT_TRUE(joint->holding());
    EXPECT_EQ(world.holdingJointCount(), 1);
    EXPECT_LT(Distance(Bob(), {0.5f, 5, 0}), 0.05f);

    struct Toggle {
        const char* what;
        std::function<void(bool)> set;
    } toggles[] = {
        {"bob kinematic", [&](bool on) { bob->SetKinematic(!on); }},
        {"bob's body", [&](bool on) { bob->SetEnabled(on); }},
        {"post's object", [&](bool on) { post->object().SetActive(on); }},
        {"joint", [&](bool on) { joint->SetEnabled(on); }},
    };
    // Each setter takes true for the state in which the joint should hold, which is why the
    // kinematic one inverts its argument. Every round ends switched on again, so the next one
    // starts from a holding joint.
    for (auto& t : toggles) {
        SCOPED_TRACE(t.what);
        t.set(false);
        e.Step(e.time.fixedDeltaTime);
        EXPECT_FALSE(joint->holding());
        EXPECT_EQ(world.holdingJointCount(), 0);
        t.set(true);
        // While the joint was off the bob could drift or fall for a step. The second gives the
        // joint time to pull it back to the first rest pose; a pose taken anew at each switch
        // would let such errors add up.
        e.RunSeconds(1);
        EXPECT_TRUE(joint->holding());
        EXPECT_LT(Distance(Bob(), {0.5f, 5, 0}), 0.05f);
    }
}

TEST_F(Pendulum, DestroyingEitherSideOrTheJointLetsGo) {
    struct Case {
        const char* what;
        bool bobSurvives;
    } cases[] = {{"post", true}, {"joint", true}, {"bob", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(JointKind::Point);
        e.RunSeconds(0.2f);
        // The joint must be holding first, or the zero count after the destruction would prove
        // nothing.
        ASSERT_EQ(world.holdingJointCount(), 1);
        std::string what = c.what;
        if (what == "post") e.Destroy(&post->object());
        if (what == "joint") e.Destroy(joint);
        if (what == "bob") e.Destroy(&bob->object());
        e.RunSeconds(1);
        EXPECT_EQ(world.holdingJointCount(), 0);
        // Bob reads through the bob pointer, so it may be called only in the cases where that body
        // still exists. A free fall of one second covers nearly 5 m from a height of 5, while a
        // held bob could not get below 4.5.
        if (c.bobSurvives) {
            EXPECT_LT(Bob().y, 2) << "falls free";
        }
    }
}

TEST(Joints, JoinedBodiesSkipEachOtherUnlessAsked) {
    for (bool collide : {false, true}) {
        SCOPED_TRACE(collide);
        Engine e(test::QuietDef());
        // Without gravity, the only thing that can move the two boxes is the contact between them.
        EnablePhysics(e).SetGravity({0, 0, 0});
        Rigidbody* bodies[2];
        for (int i = 0; i < 2; ++i) {
            Object* o = e.CreateObject(i ? "B" : "A");
            o->transform().SetPosition({i * 0.5f, 0, 0});  // overlapping 1 m boxes
            o->AddComponent<BoxCollider>();
            bodies[i] = o->AddComponent<Rigidbody>();
        }
        auto* j = bodies[1]->object().AddComponent<Joint>();
        j->kind = JointKind::Fixed;
        j->connectedBody = bodies[0];
        j->enableCollision = collide;
        e.RunSeconds(0.5f);
        // Adding both displacements catches the push whichever body gives way. With collisions on,
        // the overlap drives the boxes apart against the joint; with them off, nothing may move
        // beyond rounding.
        float moved = Distance(bodies[0]->transform().position(), {0, 0, 0}) +
                      Distance(bodies[1]->transform().position(), {0.5f, 0, 0});
        if (collide) EXPECT_GT(moved, 0.01f);
        else EXPECT_LT(moved, 1e-4f);
    }
}

// A post and an arm hanging from it by a hinge, as a designer writes them.
const char* kArm = R"({"object": {"name": "Post", "components": [
    {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.1}],
  "children": [{"name": "Arm", "position": [1, 0, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true},
    {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
    {"type": "Joint", "kind": "Hinge", "connectedBody": "Post", "anchor": [-1, 0, 0], "axis": [0, 0, 1],
     "lowerLimit": -30, "upperLimit": 10}]}]}})";

TEST(Joints, LoadFromContentAndCopiesJoinTheirOwnBodies) {
    test::TempAssets dir;
    dir.Write("templates/arm.json", kArm);
    EngineDef d = test::QuietDef();
    d.assetsRoot = dir.root;
    Engine e(d);
    EnablePhysics(e);
    auto t = e.assets.Load<Template>("templates/arm.json");
    Object* posts[2];
    // Both copies come from one template, and the joint names its partner only as "Post". The 10 m
    // spacing keeps the copies apart, so a joint tied to the other copy's post would show in the
    // distances below.
    for (int i = 0; i < 2; ++i) {
        posts[i] = e.Instantiate(*t);
        posts[i]->transform().SetPosition({i * 10.0f, 5, 0});
    }
    // Both bodies are kinematic in the file, so this step places them at their new positions
    // before the arms are let go.
    e.Step(e.time.fixedDeltaTime);
    for (auto* p : posts) {
        auto* j = p->transform().Find("Arm")->object().GetComponent<Joint>();
        ASSERT_TRUE(j);
        EXPECT_EQ(j->kind, JointKind::Hinge);
        EXPECT_EQ(j->connectedBody.get(), p->GetComponent<Rigidbody>());
        j->body()->SetKinematic(false);
    }
    e.RunSeconds(1.5f);
    for (int i = 0; i < 2; ++i) {
        Vec3 arm = posts[i]->transform().Find("Arm")->position();
        Vec3 d = arm - posts[i]->transform().position();
        EXPECT_NEAR(d.Magnitude(), 1, 0.03f) << i;
        // The arm falls the negative way about +z, so the lower limit of -30 stops it 30 degrees
        // below the horizontal.
        EXPECT_NEAR(std::asin(-d.y / d.Magnitude()) * kRadToDeg, 30, 4) << i;
    }
}

TEST(Joints, BadJointsAreNamedByFileObjectAndField) {
    struct Case {
        const char* components;
        const char* expected;
    } cases[] = {
        {R"({"type": "Rigidbody"}, {"type": "Joint", "kind": "Spring"})", "field \"kind\""},
        {R"({"type": "Rigidbody"}, {"type": "Joint", "connectedBody": "Post/Nowhere"})", "Post/Nowhere"},
        {R"({"type": "Rigidbody"}, {"type": "Joint", "connectedBody": "Post/Lamp"})", "has no Rigidbody"},
        {R"({"type": "Rigidbody"}, {"type": "Joint", "connectedBody": "Post/Arm"})", "field \"connectedBody\""},
        {R"({"type": "Rigidbody"}, {"type": "Joint", "kind": "Hinge", "lowerLimit": 30, "upperLimit": 10})",
         "field \"lowerLimit\""},
        {R"({"type": "Rigidbody"}, {"type": "Joint", "swingLimit1": 200})", "field \"swingLimit1\""},
        {R"({"type": "Rigidbody"}, {"type": "Joint", "axis": [0, 0, 0]})", "field \"axis\""},
        {R"({"type": "Joint"})", "needs a Rigidbody"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.components);
        test::TempAssets dir;
        std::string text = R"({"object": {"name": "Post", "children": [{"name": "Lamp"}, {"name": "Arm", "components": [)";
        text += c.components;
        text += "]}]}}";
        dir.Write("templates/t.json", text);
        EngineDef d = test::QuietDef();
        d.assetsRoot = dir.root;
        Engine e(d);
        try {
            e.assets.Load<Template>("templates/t.json");
            // Reached only when Load does not throw, which means a bad joint was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& err) {
            std::string m = err.what();
            EXPECT_NE(m.find("templates/t.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.expected), std::string::npos) << m;
        }
    }
}

}  // namespace
