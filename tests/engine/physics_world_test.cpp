// Physics: triggers and contacts begin once per touch, masks filter queries, bodies
// move under forces and gravity, collider geometry, authoring checks.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>

#include "engine/physics/body_tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Records the physics callbacks its object receives.
class PhysProbe : public Component {
    INK_COMPONENT(PhysProbe, Component)
public:
    std::vector<Collider*> triggers;
    // Kept as copies, so a test can read the point, normal and partner long after the callback has
    // returned.
    std::vector<Collision> contacts;
    int pointer = 0;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
    void OnCollisionEnter(const Collision& c) override { contacts.push_back(c); }
    void OnPointerDown() override { ++pointer; }
};
INK_TYPE(PhysProbe)

struct PhysicsTest : ::testing::Test {
    Engine e{test::QuietDef()};
    PhysicsWorld& world = EnablePhysics(e);

    // Builds one object with one collider and returns the collider, from which Probe and Body
    // reach the object again. Fields such as size or isTrigger are meant to be set before the next
    // step.
    template <class C = BoxCollider>
    C* Make(const std::string& name, Vec3 pos, int layer = 0) {
        Object* o = e.CreateObject(name);
        o->transform().SetPosition(pos);
        o->layer = layer;
        return o->AddComponent<C>();
    }
    PhysProbe* Probe(Component* c) { return c->object().AddComponent<PhysProbe>(); }
    Rigidbody* Body(Component* c, bool kinematic) {
        auto* b = c->object().AddComponent<Rigidbody>();
        b->isKinematic = kinematic;
        return b;
    }
    // Carries a kinematic body along x in small physics moves.
    void Sweep(Rigidbody* b, float fromX, float toX) {
        b->transform().SetPosition({fromX, 0, 0});
        e.Step();
        int n = 40;
        for (int i = 1; i <= n; ++i) {
            b->MovePosition({fromX + (toX - fromX) * float(i) / float(n), 0, 0});
            e.Step(e.time.fixedDeltaTime);
        }
    }
};

TEST_F(PhysicsTest, KinematicBodyThroughStaticTriggerEntersOncePerVisit) {
    auto* trigger = Make<BoxCollider>("Pickup", {0, 0, 0});
    trigger->isTrigger = true;
    auto* capsule = Make<CapsuleCollider>("Player", {-4, 0, 0});
    auto* body = Body(capsule, true);
    auto* onTrigger = Probe(trigger);
    auto* onPlayer = Probe(capsule);

    // Both sides must hear of the touch exactly once, although the body spends several steps
    // inside the trigger.
    Sweep(body, -4, 4);
    ASSERT_EQ(onTrigger->triggers.size(), 1u);
    ASSERT_EQ(onPlayer->triggers.size(), 1u);
    EXPECT_EQ(onTrigger->triggers[0], capsule);
    EXPECT_EQ(onPlayer->triggers[0], trigger);
    EXPECT_NEAR(body->transform().position().x, 4, 1e-4);
    EXPECT_TRUE(onPlayer->contacts.empty());

    Sweep(body, 4, -4);  // leaves, then comes back
    EXPECT_EQ(onTrigger->triggers.size(), 2u);
    EXPECT_EQ(onPlayer->triggers.size(), 2u);

    trigger->SetEnabled(false);
    // The body passes through the same place as before, so an unchanged count shows that a
    // disabled collider takes no part.
    Sweep(body, -4, 4);
    EXPECT_EQ(onTrigger->triggers.size(), 2u);
    EXPECT_EQ(onPlayer->triggers.size(), 2u);

    // The component is enabled again before its object is switched off, so this pass tests the
    // inactive object alone.
    trigger->SetEnabled(true);
    trigger->object().SetActive(false);  // deactivating the object does the same
    Sweep(body, 4, -4);
    EXPECT_EQ(onPlayer->triggers.size(), 2u);
    trigger->object().SetActive(true);
    Sweep(body, -4, 4);
    EXPECT_EQ(onPlayer->triggers.size(), 3u);
}

TEST_F(PhysicsTest, StaticTriggerMeetsStaticColliderMovedByTransform) {
    auto* trigger = Make<BoxCollider>("Area", {0, 0, 0});
    trigger->isTrigger = true;
    auto* resting = Make<SphereCollider>("AlreadyInside", {0.2f, 0, 0});
    auto* mover = Make<SphereCollider>("Mover", {-5, 0, 0});
    auto* onTrigger = Probe(trigger);
    auto* onMover = Probe(mover);
    auto* onResting = Probe(resting);
    e.RunFrames(3);
    EXPECT_TRUE(onTrigger->triggers.empty());  // neither side moves nor has a body

    // Twenty moves of 0.25 m bring the sphere from -5 to 0, the trigger's centre. It touches for
    // many frames on the way but may be reported only once.
    for (int i = 0; i < 20; ++i) {
        mover->transform().Translate({0.25f, 0, 0});
        e.Step();
    }
    ASSERT_EQ(onTrigger->triggers.size(), 1u);
    EXPECT_EQ(onTrigger->triggers[0], mover);
    ASSERT_EQ(onMover->triggers.size(), 1u);
    EXPECT_EQ(onMover->triggers[0], trigger);
    // The resting sphere has been inside the trigger from the start, and the mover's arrival must
    // not cause a late event for it.
    EXPECT_TRUE(onResting->triggers.empty());
}

TEST_F(PhysicsTest, TriggerTurnedSolidStartsGivingContacts) {
    auto* floor = Make<BoxCollider>("Floor", {0, 0, 0});
    floor->size = {10, 1, 10};
    floor->isTrigger = true;
    auto* ball = Make<SphereCollider>("Ball", {0, 3, 0});
    auto* body = Body(ball, false);
    auto* onFloor = Probe(floor);
    auto* onBall = Probe(ball);

    // The ball starts at 3 and the floor is a trigger, so nothing holds it up and it passes
    // through once.
    e.RunSeconds(1.5f);  // falls through the trigger
    EXPECT_LT(body->position().y, -1);
    EXPECT_EQ(onFloor->triggers.size(), 1u);
    EXPECT_TRUE(onFloor->contacts.empty());

    floor->SetTrigger(false);
    body->transform().SetPosition({0, 3, 0});
    // The ball has been falling for 1.5 seconds, so its speed is cleared along with the new
    // position; otherwise the second drop would start fast.
    body->SetVelocity({});
    e.RunSeconds(2);
    // The floor's top is at 0.5 and the ball's radius is 0.5, so its centre comes to rest at 1.
    EXPECT_NEAR(body->position().y, 1.0f, 0.05f);  // resting on top
    // One contact each also means that resting on the floor for the remaining time brings no
    // repeats.
    ASSERT_EQ(onFloor->contacts.size(), 1u);
    ASSERT_EQ(onBall->contacts.size(), 1u);
    EXPECT_EQ(onBall->contacts[0].collider, floor);
    EXPECT_EQ(onFloor->contacts[0].collider, ball);
    EXPECT_EQ(onFloor->contacts[0].rigidbody, body);
    EXPECT_NEAR(onBall->contacts[0].point.y, 0.5f, 0.05f);
    // Each side gets the normal pointing toward itself, so the ball sees it up and the floor sees
    // it down for the same touch.
    EXPECT_GT(onBall->contacts[0].normal.y, 0.9f);  // from the floor toward the ball
    EXPECT_LT(onFloor->contacts[0].normal.y, -0.9f);
    EXPECT_EQ(onFloor->triggers.size(), 1u);
}

TEST_F(PhysicsTest, RaycastMasksAndTriggers) {
    int wall = 8;
    e.SetLayerName(wall, "Wall");
    int ignore = e.NameToLayer("Ignore Raycast");
    // The four boxes stand in a row along x, each 1 m wide, so a ray from the origin meets their
    // near faces at 1.5, 3.5, 5.5 and 7.5. Each query below picks a different one by mask, length
    // or trigger rule.
    Make("Ignored", {2, 0, 0}, ignore);
    auto* trig = Make("Sensor", {4, 0, 0});
    trig->isTrigger = true;
    auto* plain = Make("Plain", {6, 0, 0});
    auto* w = Make("Wall", {8, 0, 0}, wall);
    e.Step();

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, trig);  // default layers skip "Ignore Raycast"; triggers count
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3);
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3);

    // The mask has one bit per layer, so 1u << wall leaves only the wall and the three nearer
    // boxes do not block the ray.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, 1u << wall, hit));
    EXPECT_EQ(hit.collider, w);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, 100, world.defaultRaycastLayers(), hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, plain);
    // The wall's near face is at 7.5, beyond the ray's length of 7.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 7, 1u << wall, hit));  // too short
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {-1, 0, 0}, hit));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, 100, PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(hit.collider->object().name, "Ignored");

    // The hits come nearest first, and the default layers leave out the box on "Ignore Raycast".
    auto all = world.RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, trig);
    EXPECT_EQ(all[1].collider, plain);
    EXPECT_EQ(all[2].collider, w);

    // A layer change at run time is seen by the next query.
    w->object().layer = ignore;
    // No step runs between the change and the query, so the mask must be checked against the
    // object's current layer.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 100, 1u << wall, hit));
}

// Rays from a camera far above meet box tops exactly: a point taken on a wall top must
// lie inside the wall's bounds, however the box stands and whatever holds it.
TEST_F(PhysicsTest, RaysMeetBoxesExactly) {
    // All three boxes are 1.2 high and centred at 0.6, so each top lies at exactly 1.2. The second
    // is turned only about y, which keeps its top level and its normal straight up.
    auto* wall = Make("Wall", {-1.25f, 0.6f, -20});
    wall->size = {7.5f, 1.2f, 0.6f};
    auto* turned = Make("Turned", {6, 0.6f, -20});
    turned->size = {0.6f, 1.2f, 5};
    turned->transform().SetRotation(Quat::Euler(0, 30, 0));
    auto* carried = Make("Carried", {-1, 0.6f, -14});  // a box inside a body's compound
    carried->size = {4, 1.2f, 0.6f};
    Body(carried, true);
    e.Step();

    BoxCollider* cases[] = {wall, turned, carried};
    const Vec3 eye{0, 23, -34};  // where the drawing camera stands
    for (BoxCollider* box : cases) {
        SCOPED_TRACE(box->object().name);
        int worst = 0;
        float worstOff = 0;
        for (int i = 0; i < 200; ++i) {
            // Aim at the top's middle region in a grid, so each ray lands on the top.
            float u = float(i % 20) / 19.0f - 0.5f, v = float(i / 20) / 9.0f - 0.5f;
            Vec3 local{u * box->size.x * 0.9f, 0.6f, v * box->size.z * 0.9f};
            Vec3 aim = box->transform().TransformPoint(local);
            RaycastHit hit;
            // The direction is passed without normalising, so the distance check below also proves
            // that hit.distance is in metres and not in multiples of that vector.
            ASSERT_TRUE(world.Raycast(eye, aim - eye, PhysicsWorld::kInfinity, PhysicsWorld::kAllLayers, hit));
            ASSERT_EQ(hit.collider, box);
            float off = std::fabs(hit.point.y - 1.2f);
            // Only the worst error is kept, so a failure prints one line with the ray to look at
            // instead of up to 200.
            if (off > worstOff) worstOff = off, worst = i;
            EXPECT_NEAR(hit.distance, Distance(eye, hit.point), 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        }
        EXPECT_LT(worstOff, 2e-5f) << "ray " << worst;
    }

    // All hits on the same ray agree with the closest one.
    auto all = world.RaycastAll(eye, Vec3{-1.25f, 1.2f, -20} - eye, PhysicsWorld::kInfinity, PhysicsWorld::kAllLayers);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].collider, wall);
    EXPECT_NEAR(all[0].point.y, 1.2f, 2e-5f);

    // A ray that starts inside a box meets it at once; one that passes beside misses.
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({-1.25f, 0.6f, -20}, {1, 0, 0}, 100, PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(hit.collider, wall);
    // The start point is the wall's own centre, so there is no way to travel before the hit.
    EXPECT_FLOAT_EQ(hit.distance, 0);
    // This ray passes 1 cm above the top and the next one 1 cm below it. The lower one meets the
    // front face, at -20 minus half the 0.6 depth, which is -20.3.
    EXPECT_FALSE(world.Raycast({-1.25f, 1.21f, -25}, {0, 0, 1}, 100, PhysicsWorld::kAllLayers, hit));
    ASSERT_TRUE(world.Raycast({-1.25f, 1.19f, -25}, {0, 0, 1}, 100, PhysicsWorld::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, -20.3f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
}

TEST_F(PhysicsTest, OverlapSphereReturnsTouchingCollidersInCreationOrder) {
    auto* far = Make<SphereCollider>("Far", {0, 0, 5});
    auto* b = Make<BoxCollider>("Box", {1.9f, 0, 0});          // face at 1.4
    auto* s = Make<SphereCollider>("Near", {0, 0, -1});
    auto* edge = Make<SphereCollider>("JustOutside", {-2.6f, 0, 0});  // surface at 2.1
    auto* other = Make<BoxCollider>("OtherLayer", {0, 1, 0}, 9);
    e.Step();
    auto found = world.OverlapSphere({0, 0, 0}, 2);
    // The order follows creation and not distance: the box comes before the nearer sphere. The far
    // sphere, with its surface at 4.5, and the one at 2.1 both fall outside the radius of 2.
    EXPECT_EQ(found, (std::vector<Collider*>{b, s, other}));
    found = world.OverlapSphere({0, 0, 0}, 2, 1u << 0);
    EXPECT_EQ(found, (std::vector<Collider*>{b, s}));
    (void)far;
    (void)edge;
    // A collider moved by its transform is found where it went once the world syncs.
    far->transform().SetPosition({0, 0, 1});
    world.SyncTransforms();
    found = world.OverlapSphere({0, 0, 0}, 2, 1u << 0);
    // The moved sphere was created first, so it heads the list. SyncTransforms alone is enough to
    // find it; no step has run since the move.
    EXPECT_EQ(found, (std::vector<Collider*>{far, b, s}));
}

TEST_F(PhysicsTest, OverlapSphereMeetsEveryShapeAsBulletsContactTestDoes) {
    // A turned box, a sphere, capsules along each axis, a triangle mesh (a tetrahedron)
    // and a body of two boxes; spheres of several sizes swept across them. Whatever path
    // a shape takes (measured here or through Bullet), the answer is Bullet's own
    // contact test's, away from the hair's breadth where a surface just touches.
    auto* turned = Make<BoxCollider>("Turned", {0, 0, 0});
    turned->size = {2, 1, 0.6f};
    turned->transform().SetEulerAngles({0, 35, 10});
    auto* ball = Make<SphereCollider>("Ball", {4, 0, 0});
    std::vector<Collider*> all{turned, ball};
    for (int axis = 0; axis < 3; ++axis) {
        // The capsules stand at z -4, 0 and 4, apart from each other and from the other shapes.
        // Each object needs a position of its own, as bulletOf below finds it by position.
        auto* cap = Make<CapsuleCollider>("Capsule" + std::to_string(axis), {-4, 0, float(axis) * 4 - 4});
        cap->direction = axis;
        cap->height = 3;
        cap->radius = 0.4f;
        all.push_back(cap);
    }
    auto* mesh = Make<MeshCollider>("Mesh", {0, 0, 5});
    mesh->SetMesh({{-1, -0.5f, -1}, {1, -0.5f, -1}, {0, -0.5f, 1}, {0, 1, 0}}, {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0});
    all.push_back(mesh);
    auto* bodyA = Make<BoxCollider>("Body", {4, 0, 5});
    // The second box sits on the same object with its centre 1.5 m along z, so one body holds two
    // shapes and each must be reported on its own.
    auto* bodyB = bodyA->object().AddComponent<BoxCollider>();
    bodyB->center = {0, 0, 1.5f};
    bodyB->size = {0.5f, 0.5f, 0.5f};
    Body(bodyA, true);
    all.push_back(bodyA);
    all.push_back(bodyB);
    e.Step();

    // Each collider's Bullet object (its own, or the body's) and child index.
    btDiscreteDynamicsWorld* bw = world.bulletWorld();
    // Finds the Bullet object whose origin equals the collider's position exactly. A collider in a
    // body is looked up by the object's position, since its shape is a child placed relative to
    // the body; one without a body by its own centre. The second value is the child index, or -1
    // for a shape that stands alone.
    auto bulletOf = [&](Collider* col) -> std::pair<const btCollisionObject*, int> {
        for (int i = 0; i < bw->getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = bw->getCollisionObjectArray()[i];
            Vec3 at = col->attachedRigidbody() ? col->transform().position() : col->worldCenter();
            if (o->getWorldTransform().getOrigin() == btVector3(at.x, at.y, at.z))
                return {o, col == bodyB ? 1 : col == bodyA ? 0 : -1};
        }
        return {nullptr, -1};
    };
    // One contact test can report many points for the same shape. This keeps the smallest distance
    // for each object and child, negative when they overlap, so that a single number decides
    // whether they touch.
    struct Contacts : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* query = nullptr;
        std::map<std::pair<const btCollisionObject*, int>, double> closest;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet may hand over the query sphere as either side of the pair, so the other
            // object and its index are picked by comparing with the query.
            bool first = w0->getCollisionObject() == query;
            const btCollisionObject* o = first ? w1->getCollisionObject() : w0->getCollisionObject();
            // The index names a child only when the shape is a compound. For a triangle mesh it is
            // not a child index, so it is replaced by -1, which gathers all the mesh's points
            // under one key and matches what bulletOf returns.
            auto key = std::pair{o, o->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE ? (first ? i1 : i0) : -1};
            auto it = closest.find(key);
            if (it == closest.end() || cp.getDistance() < it->second) closest[key] = cp.getDistance();
            return 0;
        }
    };
    int compared = 0, found = 0;
    // The sweep places 18 by 15 spheres for each of the three radii, 810 in all, and compares each
    // with the eight colliders.
    for (float radius : {0.3f, 1.0f, 2.5f})
        for (float x = -6; x <= 6; x += 0.7f)
            for (float z = -6; z <= 7; z += 0.9f) {
                Vec3 c{x, 0.2f, z};
                std::vector<Collider*> ours = world.OverlapSphere(c, radius, PhysicsWorld::kAllLayers);
                // Bullet's answer for the sphere and for one a little smaller and larger:
                // where those differ the surface is just touched, and either answer holds.
                auto bullet = [&](float r) {
                    btSphereShape sphere(r);
                    btCollisionObject q;
                    q.setCollisionShape(&sphere);
                    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
                    Contacts cb;
                    cb.query = &q;
                    bw->contactTest(&q, cb);
                    return cb.closest;
                };
                auto exact = bullet(radius), smaller = bullet(radius - 0.02f), larger = bullet(radius + 0.02f);
                // Bullet can also report points that are near but still apart, with a positive
                // distance. Only those within a millimetre count as touching, and a shape with no
                // entry does not touch.
                auto meets = [](const auto& closest, auto key) {
                    auto it = closest.find(key);
                    return it != closest.end() && it->second <= 1e-3;
                };
                for (Collider* col : all) {
                    auto key = bulletOf(col);
                    ASSERT_NE(key.first, nullptr) << col->object().name;
                    // If 2 cm of radius either way changes Bullet's answer, the surface lies too
                    // close to call and the pair is left out.
                    if (meets(smaller, key) != meets(larger, key)) continue;
                    bool bullet = meets(exact, key);
                    bool mine = std::find(ours.begin(), ours.end(), col) != ours.end();
                    EXPECT_EQ(mine, bullet) << col->object().name << (col == bodyB ? " (second box)" : "") << ", radius "
                                            << radius << " at " << x << ", " << z;
                    ++compared;
                    found += mine;
                }
            }
    // Agreement would be worthless if all the spheres missed. More than one pair in twenty must be
    // a real touch for the comparison to count.
    EXPECT_GT(found, compared / 20) << "the sweep meets the shapes";
}

TEST_F(PhysicsTest, VelocityChangeUpRisesThenFallsUnlessGravityOff) {
    for (bool gravity : {true, false}) {
        // The second ball starts 10 m to the side, so it does not meet the first, which is still
        // in the world.
        auto* ball = Make<SphereCollider>(gravity ? "G" : "NoG", {gravity ? 0.f : 10.f, 0, 0});
        auto* body = Body(ball, false);
        body->useGravity = gravity;
        e.Step();
        body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
        float top = 0;
        for (int i = 0; i < 120; ++i) {
            e.Step();
            top = std::max(top, body->transform().position().y);
        }
        float y = body->transform().position().y;
        if (gravity) {
            EXPECT_GT(top, 1.0f);  // v^2 / 2g = 1.27
            EXPECT_LT(top, 1.4f);
            EXPECT_LT(y, 0.0f);
            EXPECT_LT(body->velocity().y, 0.0f);
        } else {
            EXPECT_NEAR(y, 5.0f * 2.0f, 0.2f);  // two seconds at 5 up
            EXPECT_NEAR(body->velocity().y, 5.0f, 1e-3);
        }
    }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
    struct Case { ForceMode mode; float expected; };
    float dt = e.time.fixedDeltaTime;
    // With a push of 10 and a mass of 2, Force gives 10 / 2 * dt and Impulse 10 / 2, while
    // Acceleration gives 10 * dt and VelocityChange the full 10, both without regard to mass.
    const Case cases[] = {{ForceMode::Force, 10 / 2.0f * dt}, {ForceMode::Acceleration, 10 * dt},
                          {ForceMode::Impulse, 10 / 2.0f}, {ForceMode::VelocityChange, 10}};
    for (auto& c : cases) {
        // The mode's number spaces the balls 5 m apart, so one case does not run into another.
        auto* ball = Make<SphereCollider>(EnumName(c.mode), {float(int(c.mode)) * 5, 0, 0});
        auto* body = Body(ball, false);
        body->mass = 2;
        body->useGravity = false;
        e.Step(dt);
        body->AddForce({10, 0, 0}, c.mode);
        e.Step(dt);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4) << EnumName(c.mode);
        e.Step(dt);  // forces last one step only
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4) << EnumName(c.mode);
    }
}

TEST_F(PhysicsTest, PositionMovesReportTheirVelocityAndLeaveNoMomentum) {
    float dt = e.time.fixedDeltaTime;
    for (bool kinematic : {true, false}) {
        // The dynamic box stands 5 m above the kinematic one, which stays in the world from the
        // first round.
        auto* box = Make(kinematic ? "Kinematic" : "Dynamic", {0, kinematic ? 0.f : 5.f, 0});
        auto* body = Body(box, kinematic);
        body->useGravity = false;
        e.Step();
        Vec3 start = box->transform().position();
        for (int i = 1; i <= 5; ++i) {
            body->MovePosition(start + Vec3{0.1f * float(i), 0, 0});
            e.Step(dt);
            // A move of 0.1 m made in one step must read as 0.1 / dt, for a dynamic body as well
            // as for a kinematic one.
            EXPECT_NEAR(body->velocity().x, 0.1f / dt, 1e-2) << kinematic;
        }
        EXPECT_NEAR(box->transform().position().x, 0.5f, 1e-4) << kinematic;
        // If the dynamic body kept the speed of its last move, it would drift well past 0.5 during
        // this half second.
        e.RunSeconds(0.5f);  // no more moves: it stays
        EXPECT_NEAR(box->transform().position().x, 0.5f, 1e-4) << kinematic;
        EXPECT_NEAR(body->velocity().x, 0, 1e-4) << kinematic;
    }

    // A dynamic body moved into a wall stops there, without bouncing back.
    Make("Wall", {3, 10, 0})->size = {1, 4, 4};
    auto* ball = Make<SphereCollider>("Pushed", {1.5f, 10, 0});
    auto* pushed = Body(ball, false);
    pushed->useGravity = false;
    e.Step();
    // Thirty moves of 0.05 m would carry the ball from 1.5 to 3. The wall's face is at 2.5 and the
    // ball's radius is 0.5, so it must stop at 2, and the later moves press it against the wall.
    for (int i = 0; i < 30; ++i) {
        pushed->MovePosition(pushed->position() + Vec3{0.05f, 0, 0});
        e.Step(dt);
    }
    e.RunSeconds(0.5f);
    EXPECT_NEAR(pushed->position().x, 2.0f, 0.05f);
    EXPECT_NEAR(pushed->velocity().x, 0, 0.05f);
}

TEST_F(PhysicsTest, FrozenAxesHold) {
    auto* ball = Make<SphereCollider>("Locked", {5, 0, 0});
    auto* dyn = Body(ball, false);
    // Gravity is left on, so the ball would fall several metres in this second if the freeze did
    // not hold.
    dyn->freezePosition.y = true;
    e.RunSeconds(1);
    EXPECT_NEAR(dyn->position().y, 0, 1e-5);
    dyn->freezePosition.y = false;  // applied at the next step
    e.RunSeconds(0.5f);
    EXPECT_LT(dyn->position().y, -0.5f);
}

TEST_F(PhysicsTest, PointerPressReachesFirstHitColliderOnly) {
    auto* top = Make("Top", {0, 2, 0});
    auto* below = Make("Below", {0, 0, 0});
    auto* onTop = Probe(top);
    auto* onBelow = Probe(below);
    e.Step();  // no ray source yet: nothing happens, nothing breaks
    // Stands in for a camera: the ray starts at height 10 above the pointer's x and goes straight
    // down, so it meets the upper box before the lower one.
    e.screenToRay = [](Vec2 s, Ray& r) {
        r = {{s.x, 10, 0}, {0, -1, 0}};
        return true;
    };
    e.input.Feed(true, {0, 0});
    e.Step();
    e.Step();  // held: not a new press
    EXPECT_EQ(onTop->pointer, 1);
    EXPECT_EQ(onBelow->pointer, 0);
    // The pointer has to be released for a frame, since a press counts only when it begins.
    e.input.Feed(false, {0, 0});
    e.Step();
    e.input.Feed(true, {3, 0});  // misses both
    e.Step();
    EXPECT_EQ(onTop->pointer, 1);
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndComesBackMoving) {
    auto* ball = Make<SphereCollider>("Ball", {0, 0, 0});
    auto* body = Body(ball, false);
    body->useGravity = false;
    body->SetVelocity({1, 0, 0});
    e.Step();
    ball->object().SetActive(false);
    // Taken after the object is switched off, so the comparison covers just the time it spends
    // outside the world.
    Vec3 at = ball->transform().position();
    e.RunSeconds(1);
    EXPECT_EQ(ball->transform().position(), at);
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({at.x, 5, 0}, {0, -1, 0}, hit));
    ball->object().SetActive(true);
    // The ray finds the ball again as soon as the object is active, before a step has run.
    EXPECT_TRUE(world.Raycast({at.x, 5, 0}, {0, -1, 0}, hit));
    e.RunSeconds(1);
    // The speed of 1 m/s survives the pause, so one more second brings it 1 m further.
    EXPECT_NEAR(ball->transform().position().x, at.x + 1, 0.05f);
}

TEST_F(PhysicsTest, BodyMoveTweenCarriesAKinematicBodyThroughTriggers) {
    auto* gate = Make("Gate", {2, 0, 0});
    gate->isTrigger = true;
    auto* onGate = Probe(gate);
    auto* box = Make("Cart", {0, 0, 0});
    box->size = {0.5f, 0.5f, 0.5f};
    auto* body = Body(box, true);
    // With a different step length some frames would hold no step or two, and the speed read from
    // the moves would no longer match the tween's.
    e.time.fixedDeltaTime = 1.0f / 60;  // one physics step per frame, one move each
    e.Step();
    auto t = TweenBodyMove(e.tweens(), *body, {4, 0, 0}, 1);
    t->SetEase(Ease::Linear);
    float fastest = 0;
    // Ninety frames are 1.5 seconds, enough for the one-second tween to finish and for the body to
    // come to rest after it.
    for (int i = 0; i < 90; ++i) {
        e.Step();
        fastest = std::max(fastest, body->velocity().x);
    }
    EXPECT_NEAR(box->transform().position().x, 4, 1e-3);
    EXPECT_NEAR(fastest, 4, 0.1f);  // 4 m/s on the way
    EXPECT_EQ(onGate->triggers.size(), 1u);
    // Kill takes the body as the tween's target and returns how many it stopped.
    EXPECT_EQ(e.tweens().Kill(body), 0);  // done, nothing left to kill
}

TEST_F(PhysicsTest, NestedBodiesEachFollowTheirOwnSimulation) {
    Object* parent = e.CreateObject("Hips");
    Object* child = e.CreateObject("Head", &parent->transform());
    child->transform().SetLocalPosition({0, 3, 0});
    // The child's body first, so that the parent's write-back comes after it in the list.
    child->AddComponent<SphereCollider>();
    auto* head = child->AddComponent<Rigidbody>();
    parent->AddComponent<SphereCollider>();
    auto* hips = parent->AddComponent<Rigidbody>();
    // Only the parent falls. Moving a parent's transform normally carries its children along, so
    // the child keeps its height of 3 only if its own simulated position is what counts in the
    // end.
    hips->useGravity = true;
    head->useGravity = false;
    e.RunSeconds(0.5f);
    EXPECT_LT(parent->transform().position().y, -1.0f);
    EXPECT_NEAR(child->transform().position().y, 3, 1e-3);  // not dragged down by its parent
}

TEST_F(PhysicsTest, KinematicBonesRideAlongWithTheirMovedBody) {
    // A walking figure: a kinematic body moved by position moves, with kinematic bone
    // bodies below it (one of them nested deeper) that nothing animates.
    Object* root = e.CreateObject("Guard");
    auto* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    Object* model = e.CreateObject("Model", &root->transform());
    Object* leg = e.CreateObject("Leg", &model->transform());
    leg->transform().SetLocalPosition({0, 0.6f, 0});
    Object* foot = e.CreateObject("Foot", &leg->transform());
    foot->transform().SetLocalPosition({0, -0.5f, 0.1f});
    // Both bones are kinematic and nothing moves them directly, so their new place can come only
    // from the body at the root.
    for (Object* bone : {leg, foot}) {
        bone->AddComponent<Rigidbody>()->isKinematic = true;
        bone->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    }
    e.Step();
    for (int i = 1; i <= 50; ++i) {
        body->MovePosition({0.05f * float(i), 0, 0});
        e.Step(e.time.fixedDeltaTime);
    }
    // Fifty moves of 0.05 m make 2.5 m. The offsets add up along the chain: the leg at height 0.6
    // and the foot 0.5 lower and 0.1 forward, at (2.5, 0.1, 0.1).
    EXPECT_NEAR(root->transform().position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(Distance(leg->transform().position(), Vec3{2.5f, 0.6f, 0}), 0, 1e-4f) << "not left where it stood";
    EXPECT_NEAR(Distance(foot->transform().position(), Vec3{2.5f, 0.1f, 0.1f}), 0, 1e-4f);
    // The bone bodies are where their objects are: a ray finds the foot at its new place.
    RaycastHit hit;
    // The ray runs at height 0.1, below the leg's box, which starts at 0.5, so only the foot can
    // be hit.
    ASSERT_TRUE(world.Raycast({2.5f, 0.1f, 3}, {0, 0, -1}, hit, 10));
    EXPECT_EQ(&hit.collider->object(), foot);
}

TEST_F(PhysicsTest, TriangleMeshIsSolidGroundAndCanBeReplaced) {
    auto* ground = Make<MeshCollider>("Ground", {0, 0, 0});
    auto quad = [](float y) {
        return std::vector<Vec3>{{-5, y, -5}, {5, y, -5}, {5, y, 5}, {-5, y, 5}};
    };
    // Two triangles share the diagonal from corner 0 to corner 2, and both are wound so that their
    // normals point up, toward the ball.
    ground->SetMesh(quad(0), {0, 2, 1, 0, 3, 2});
    auto* ball = Make<SphereCollider>("Ball", {1, 3, 1});
    auto* body = Body(ball, false);
    auto* onBall = Probe(ball);
    e.RunSeconds(2);
    EXPECT_NEAR(body->position().y, 0.5f, 0.05f) << "rests on the mesh";
    ASSERT_EQ(onBall->contacts.size(), 1u);
    EXPECT_EQ(onBall->contacts[0].collider, ground);

    RaycastHit hit;
    // The ray comes down at (-2, -2), away from the ball resting near (1, 1), so it meets the
    // ground itself.
    ASSERT_TRUE(world.Raycast({-2, 5, -2}, {0, -1, 0}, 100, 1u << 0, hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.point.y, 0, 1e-3);
    Bounds b = ground->bounds();
    EXPECT_NEAR(b.extents.x, 5, 1e-4);
    // A flat mesh has bounds without height, which must be given as such.
    EXPECT_NEAR(b.extents.y, 0, 1e-4);

    ground->SetMesh(quad(-2), {0, 2, 1, 0, 3, 2});
    e.Step(e.time.fixedDeltaTime);  // rebuilt before the next physics step
    ASSERT_TRUE(world.Raycast({-2, 5, -2}, {0, -1, 0}, 100, 1u << 0, hit));
    EXPECT_NEAR(hit.point.y, -2, 1e-3) << "the new mesh replaces the old one";
    EXPECT_FALSE(world.Raycast({8, 5, 0}, {0, -1, 0}, 100, 1u << 0, hit)) << "beside the mesh there is nothing";
}

TEST(PhysicsGeometry, BoundsAndClosestPoint) {
    // Physics is not enabled on this engine: bounds and closest points are worked out from the
    // transform and the collider's fields alone.
    Engine e(test::QuietDef());
    Object* o = e.CreateObject("Box");
    o->transform().SetPosition({1, 0, 0});
    o->transform().SetEulerAngles({0, 90, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {2, 1, 4};
    // The quarter turn about y swaps the x and z sizes, so a box of 2 by 1 by 4 reaches 2 along x
    // and 1 along z from its centre.
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5);
    EXPECT_NEAR(b.extents.x, 2, 1e-5);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5);
    EXPECT_NEAR(b.extents.z, 1, 1e-5);

    struct Case { Vec3 p, expected; };
    // The box covers x from -1 to 3, y from -0.5 to 0.5 and z from -1 to 1. A point outside is
    // brought to that range axis by axis, and a point inside comes back unchanged.
    for (auto c : {Case{{10, 0, 0}, {3, 0, 0}}, Case{{1.5f, 0.2f, 0.3f}, {1.5f, 0.2f, 0.3f}},
                   Case{{1, 5, -9}, {1, 0.5f, -1}}}) {
        Vec3 q = box->ClosestPoint(c.p);
        EXPECT_NEAR(Distance(q, c.expected), 0, 1e-4) << c.p.x << "," << c.p.y << "," << c.p.z;
    }

    Object* k = e.CreateObject("Capsule");
    k->transform().SetLocalScale({2, 2, 2});
    auto* cap = k->AddComponent<CapsuleCollider>();
    cap->radius = 0.25f;  // 0.5 once scaled
    cap->height = 1.5f;   // 3 once scaled: core segment from y = -1 to 1
    cap->center = {0, 0.5f, 0};  // 1 once scaled
    b = cap->bounds();
    EXPECT_NEAR(b.center.y, 1, 1e-5);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5);
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5);
    // The core runs from y 0 to 2 around the centre at 1. For (3, 2, 4) the nearest core point is
    // (0, 2, 0), 5 m away, so the answer lies 0.5 along (3, 0, 4) / 5, which is (0.3, 2, 0.4). The
    // last point is inside and stays as it is.
    for (auto c : {Case{{0, 10, 0}, {0, 2.5f, 0}}, Case{{5, 1, 0}, {0.5f, 1, 0}},
                   Case{{3, 2, 4}, {0.3f, 2, 0.4f}}, Case{{0.1f, 0, 0}, {0.1f, 0, 0}}}) {
        Vec3 q = cap->ClosestPoint(c.p);
        EXPECT_NEAR(Distance(q, c.expected), 0, 1e-4) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
}

TEST(PhysicsAuthoring, BadFieldsNameFileObjectAndField) {
    struct Case { const char* component; const char* field; };
    const Case cases[] = {{R"({"type": "BoxCollider", "size": [1, 0, 1]})", "size"},
                          {R"({"type": "SphereCollider", "radius": -1})", "radius"},
                          {R"({"type": "CapsuleCollider", "height": 0})", "height"},
                          {R"({"type": "Rigidbody", "mass": 0})", "mass"},
                          {R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0]], "indices": []})", "indices"}};
    for (auto& c : cases) {
        test::TempAssets dir;
        // The faulty component sits on a child, so the message must give the path "Crate/Lid" and
        // not just the name of the root.
        dir.Write("templates/t.json", std::string(R"({"object": {"name": "Crate", "children": [)") +
                                          R"({"name": "Lid", "components": [)" + c.component + "]}]}}");
        EngineDef d = test::QuietDef();
        d.assetsRoot = dir.root;
        Engine e(d);
        try {
            e.assets.Load<Template>("templates/t.json");
            ADD_FAILURE() << c.component << " was accepted";
        } catch (const ContentError& err) {
            std::string m = err.what();
            EXPECT_NE(m.find("templates/t.json"), std::string::npos) << m;
            EXPECT_NE(m.find("Crate/Lid"), std::string::npos) << m;
            EXPECT_NE(m.find(std::string("field \"") + c.field + "\""), std::string::npos) << m;
        }
    }
    // Good values load and are read.
    test::TempAssets dir;
    // The same loader must accept a correct file, or a loader that refuses everything would pass
    // the cases above.
    dir.Write("templates/ok.json", R"({"object": {"name": "Crate", "components": [
        {"type": "BoxCollider", "size": [2, 3, 4], "isTrigger": true},
        {"type": "Rigidbody", "mass": 3, "isKinematic": true, "freezeRotation": {"x": true, "y": true, "z": true}}]}})");
    EngineDef d = test::QuietDef();
    d.assetsRoot = dir.root;
    Engine e(d);
    Object* o = e.Instantiate(*e.assets.Load<Template>("templates/ok.json"));
    auto* box = o->GetComponent<BoxCollider>();
    auto* rb = o->GetComponent<Rigidbody>();
    // Stops the test if either component is missing, since the lines below read through both
    // pointers.
    ASSERT_TRUE(box && rb);
    EXPECT_EQ(box->size, (Vec3{2, 3, 4}));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_TRUE(rb->isKinematic && rb->freezeRotation.y);
}

}  // namespace

TEST_F(PhysicsTest, StaticCollidersNeverPairYetMeetBodiesAndMovers) {
    auto* floor = Make<BoxCollider>("Floor", {0, 0, 0});
    floor->size = {10, 1, 10};
    auto* wall = Make<BoxCollider>("Wall", {0, 1, 0});  // standing in the floor's top
    wall->size = {1, 2, 1};
    auto* area = Make<BoxCollider>("Area", {2, 0.5f, 0});
    area->isTrigger = true;
    auto* onFloor = Probe(floor);
    auto* onArea = Probe(area);
    // The floor overlaps both the wall and the trigger from the start, so pairs would show up here
    // if still colliders were matched with each other.
    e.RunFrames(5);
    auto* pairs = world.bulletWorld()->getBroadphase()->getOverlappingPairCache();
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 0) << "no pairs among colliders that never move";
    EXPECT_TRUE(onFloor->contacts.empty());
    EXPECT_TRUE(onArea->triggers.empty());

    // A static trigger moved by its transform meets the static ones it touches.
    area->transform().Translate({0.01f, 0, 0});
    e.Step();
    ASSERT_EQ(onArea->triggers.size(), 1u);
    EXPECT_EQ(onArea->triggers[0], floor);

    // A body falls on the floor: a contact, and one only while it rests there.
    auto* box = Make<BoxCollider>("Box", {-3, 2, 0});
    Body(box, false);
    auto* onBox = Probe(box);
    e.RunSeconds(2);
    ASSERT_EQ(onFloor->contacts.size(), 1u);
    EXPECT_EQ(onFloor->contacts[0].collider, box);
    ASSERT_EQ(onBox->contacts.size(), 1u);
    // This shows that the zero above came from leaving out still pairs, and that the cache does
    // fill once a body is present.
    EXPECT_GT(pairs->getNumOverlappingPairs(), 0);

    // Leaving and coming back within a frame, still touching, is a new touch.
    box->SetEnabled(false);
    box->SetEnabled(true);
    e.RunFrames(3);
    EXPECT_EQ(onFloor->contacts.size(), 2u);
}

// Sphere triggers that only turn in place (spinning pickups) stay among the still
// colliders, so a pile of them on one spot holds no pairs; each still meets a body that
// comes through, and the solid colliders it is moved into.
TEST_F(PhysicsTest, SpheresTurningInPlaceHoldNoPairs) {
    std::vector<SphereCollider*> pile;
    std::vector<PhysProbe*> probes;
    // Fifty spheres on one spot could form 50 * 49 / 2 = 1225 pairs, which is the cost this test
    // guards against.
    for (int i = 0; i < 50; ++i) {
        auto* t = Make<SphereCollider>("Coin" + std::to_string(i), {0, 0.5f, 0});
        t->isTrigger = true;
        pile.push_back(t);
        probes.push_back(Probe(t));
    }
    e.RunFrames(2);
    // Turning a sphere about its own centre changes nothing it could touch, so a changed rotation
    // alone must not make it a mover.
    for (auto* t : pile) t->transform().Rotate({0, 30, 0});  // spinning, as pickups do
    e.RunFrames(2);
    auto* pairs = world.bulletWorld()->getBroadphase()->getOverlappingPairCache();
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 0);
    for (auto* p : probes) EXPECT_TRUE(p->triggers.empty());

    auto* runner = Make<BoxCollider>("Runner", {-3, 0.5f, 0});
    Rigidbody* body = Body(runner, true);
    // Sweep lowers the box to height 0, so its top is at 0.5, level with the centres of the
    // spheres, and it still passes through all of them.
    Sweep(body, -3, 3);
    for (auto* p : probes) {
        ASSERT_EQ(p->triggers.size(), 1u);
        EXPECT_EQ(p->triggers[0], runner);
    }

    auto* wall = Make<BoxCollider>("Wall", {5, 0.5f, 0});
    e.Step();
    // This time the position changes, which must turn the sphere into a mover and let it meet a
    // solid collider that has no body.
    pile[0]->transform().SetPosition({5, 0.5f, 0});
    e.RunFrames(3);
    // The first entry is the runner from the sweep, so the wall must be the second.
    ASSERT_EQ(probes[0]->triggers.size(), 2u);
    EXPECT_EQ(probes[0]->triggers[1], wall);
}
