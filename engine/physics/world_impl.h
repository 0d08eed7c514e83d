// The physics world's own records beside Bullet's objects, shared by the files that
// make up the world (physics_world.cpp, physics_queries.cpp, physics_joints.cpp,
// rigidbody.cpp). Not part of the module's public face: include physics_world.h.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/tracked_broadphase.h"
#include "engine/scene/object.h"

namespace ink {

// What a Bullet collision object stands for; its user pointer.
struct Node {
    ColliderState* col = nullptr;  // a collider of its own
    BodyState* body = nullptr;     // or a rigid body with its solid colliders
    Rigidbody* owner = nullptr;    // the body that moves it, if any
    bool trigger = false;
    bool dynamic = false;
    bool moved = false;  // moved by the game at least once since it was added
};

struct ColliderState {
    Collider* c = nullptr;
    Node node;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // when not part of a body
    BodyState* body = nullptr;                  // when part of one
    Collider::ShapeKey key{};
    Vec3 scale{1, 1, 1};
    bool trigger = false;
    uint64_t version = 0;
    size_t index = 0;  // in the world's collider list
    int group = 0;     // the Bullet filter group it was added with
};

struct BodyState {
    Rigidbody* rb = nullptr;
    Node node;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> parts;  // compound children, in order
    uint64_t version = 0;
    // Settings as applied, to notice changes.
    float mass = 0, drag = 0, angularDrag = 0;
    bool kinematic = false, gravity = true;
    AxisLock freezePosition, freezeRotation;
    Vec3 scale{1, 1, 1};
    // A kinematic body given a move or a turn for this step (it is written back).
    bool placedThisStep = false;
    // A dynamic body's position move of this step, and what it reports after it.
    Vec3 moveVelocity;
    bool reporting = false;
    Vec3 reported;
};

// A joint's Bullet constraint, between the two Bullet bodies it was made for.
struct JointState {
    Joint* j = nullptr;
    std::unique_ptr<btTypedConstraint> c;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    std::array<float, 8> key{};  // the settings the constraint was made with
};

namespace physics_detail {

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 In(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat In(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Bt(Vec3 p, Quat q) { return btTransform(Bt(q.Normalized()), Bt(p)); }
inline Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
inline bool Near(Vec3 a, Vec3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

constexpr int kGroup = 1;
constexpr int kAll = -1;
// Static colliders that have never moved never touch each other, so the broad phase is
// told not to pair them at all: a walled map holds no wall-to-wall pairs to keep or to
// rescan when one goes. One that moves (or rides on a body) joins the default group.
constexpr int kStaticGroup = 2;
constexpr int kStaticMask = kAll ^ kStaticGroup;
constexpr float kTouch = 1e-3f;      // contact points this close count as touching
constexpr float kFarRay = 1e5f;      // an "infinite" ray's length

inline Node* NodeOf(const btCollisionObject* o) { return o ? static_cast<Node*>(o->getUserPointer()) : nullptr; }

// Which collider a contact or hit on `n` belongs to; `child` is the compound index.
inline Collider* ColliderOf(const Node* n, int child) {
    if (!n) return nullptr;
    if (n->col) return n->col->c;
    if (n->body && !n->body->parts.empty())
        return n->body->parts[child >= 0 && size_t(child) < n->body->parts.size() ? size_t(child) : 0];
    return nullptr;
}

// Pairs that Bullet leaves alone by default (kinematic or static against a static
// trigger) are the game's pickups and areas, so triggers decide for themselves.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const Node* na = NodeOf(a);
        const Node* nb = NodeOf(b);
        if (!na || !nb) return btCollisionDispatcher::needsCollision(a, b);
        if (na->owner && na->owner == nb->owner) return false;
        if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;  // joined bodies
        if (na->trigger || nb->trigger) return na->owner || nb->owner || na->moved || nb->moved;
        return na->dynamic || nb->dynamic;
    }
};


using PairKey = std::tuple<uint64_t, uint64_t, bool>;  // serials (low first), trigger

struct PairEvent {
    Weak<Collider> a, b;
    bool trigger = false;
    Vec3 point, normalOnB;  // normal points from b toward a
    Vec3 velA, velB;
};

inline Vec3 VelocityOf(const Node* n) {
    if (n && n->body && n->body->body) return In(n->body->body->getLinearVelocity());
    return {};
}

// Components are told even when disabled (so a disabled script can wake on a touch).
// The list of whom to tell comes from kept ones, one per depth (a receiver may make
// something else be told), so that a touch a step allocates nothing.
template <class F>
inline void Tell(Object& o, F&& f) {
    thread_local std::vector<std::unique_ptr<std::vector<Weak<Component>>>> lists;
    thread_local size_t depth = 0;
    if (lists.size() <= depth) lists.push_back(std::make_unique<std::vector<Weak<Component>>>());
    std::vector<Weak<Component>>& list = *lists[depth];
    list.clear();
    for (auto& c : o.components()) list.emplace_back(c.get());
    ++depth;
    struct Leave {
        size_t& d;
        std::vector<Weak<Component>>& l;
        ~Leave() {
            l.clear();  // lets go of the tokens
            --d;
        }
    } leave{depth, list};
    for (auto& w : list)
        if (Component* c = w.get(); c && !c->destroyed()) f(*c);
}

// The layers of what a Bullet object stands for (every layer when it stands for
// nothing any more: it is on its way out). world_changes.cpp.
uint32_t LayersOf(const void* client);

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    physics_detail::Dispatcher dispatcher{&config};
    TrackedBroadphase broadphase{physics_detail::LayersOf};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;  // registered, in order; null where one left
    size_t holes = 0;
    std::vector<Rigidbody*> bodies;
    // Bodies gone with a whole scene, still in `bodies`: taken out in one pass (by their
    // addresses only, never read) before anything walks the list again.
    std::vector<Rigidbody*> leavingBodies;
    void SweepBodies();
    std::vector<Joint*> joints;
    std::vector<Weak<Object>> dirty;
    std::vector<physics_detail::PairKey> lastPairs, nowPairs;  // sorted
    struct Fresh {
        physics_detail::PairKey key;
        size_t seq;  // the order met, so the sort keeps the first contact of a pair first
        physics_detail::PairEvent e;
    };
    std::vector<Fresh> fresh;
    std::vector<uint64_t> forgotten;  // serials that left since the last step
    std::vector<std::pair<Object*, size_t>> flushed;
    std::vector<std::pair<uint64_t, Rigidbody*>> writeOrder;  // (depth, index) packed
    std::vector<physics_detail::PairEvent> events, delivering;
    // Bullet objects taken out of play but not yet out of Bullet, with the shapes they
    // use: Bullet drops a leaving object's pairs by scanning every pair in the world, so
    // those who leave together (a scene torn down) leave in one scan, before anything
    // steps or asks the world again.
    std::vector<std::unique_ptr<btCollisionObject>> leaving;
    std::vector<std::unique_ptr<btCollisionShape>> leavingShapes;
    std::vector<btBroadphaseProxy*> leavingProxies;
    uint64_t nextSerial = 0;
    float lastDt = 1.0f / 50.0f;

    btSphereShape querySphere{1};
    btCollisionObject queryObject;

    Impl();
    ~Impl();

    // Walks the object's own list rather than GetComponents: the joints ask every step.
    static Rigidbody* OwnBody(const Object& o);
    static Rigidbody* OwnerOf(const Object& o);
    void MarkTree(Object& o);

    // Leaving (physics_world.cpp). Takes the objects out of Bullet, their pairs first
    // in one scan.
    void RemoveAll(const std::vector<btCollisionObject*>& objects);
    void Leave(std::unique_ptr<btCollisionObject> o);
    void FinishLeaving();
    void RemoveStandalone(ColliderState& s);
    // Takes the body out of the world and drops its Bullet objects, keeping its motion.
    void DropBody(BodyState& b);

    // Building (physics_world.cpp).
    void Flush();
    void CompactColliders();
    // The filter a standalone collider belongs in, as things stand.
    static int GroupOf(const ColliderState& s) {
        return s.node.owner || s.node.moved ? physics_detail::kGroup : physics_detail::kStaticGroup;
    }
    void AddStandalone(ColliderState& s);
    void Rebuild(Object& o);
    void BuildShape(ColliderState& s, Vec3 scale, bool inBody);

    // Joints (physics_joints.cpp).
    void RemoveConstraint(JointState& s);
    // Constraints never outlive the Bullet bodies they hold; the joint is made again
    // once the body is back.
    void DetachJoints(const btRigidBody* body);
    // Builds, keeps or drops each joint's constraint to match its bodies as they are.
    void SyncJoints();
    static std::array<float, 8> KeyOf(const Joint& j);
    void SyncJoint(Joint& j);
    // The joint's frame in each body's space, from where the bodies are now.
    static void TakeRestPose(Joint& j, const btRigidBody& a, const btRigidBody* b, Rigidbody* rb);
    static btTypedConstraint* MakeConstraint(const Joint& j, btRigidBody& a, btRigidBody& b);

    // The step, in order (physics_world.cpp). Settings and shapes changed by the game
    // since the last step:
    void NoticeChanges();
    // Colliders and bodies whose objects the game moved since they were last synced.
    void CarryMoved();
    void ApplyQueued(float dt);
    void WriteBack();
    void CollectPairs();
};

}  // namespace ink
