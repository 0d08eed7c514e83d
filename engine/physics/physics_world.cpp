#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Rigidbody)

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

namespace {

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 In(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat In(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Bt(Vec3 p, Quat q) { return btTransform(Bt(q.Normalized()), Bt(p)); }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Near(Vec3 a, Vec3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

constexpr int kGroup = 1;
constexpr int kAll = -1;
// Static colliders that have never moved never touch each other, so the broad phase is
// told not to pair them at all: a walled map holds no wall-to-wall pairs to keep or to
// rescan when one goes. One that moves (or rides on a body) joins the default group.
constexpr int kStaticGroup = 2;
constexpr int kStaticMask = kAll ^ kStaticGroup;
constexpr float kTouch = 1e-3f;      // contact points this close count as touching
constexpr float kFarRay = 1e5f;      // an "infinite" ray's length

Node* NodeOf(const btCollisionObject* o) { return o ? static_cast<Node*>(o->getUserPointer()) : nullptr; }

// Which collider a contact or hit on `n` belongs to; `child` is the compound index.
Collider* ColliderOf(const Node* n, int child) {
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

bool Accept(const btCollisionObject* o, uint32_t mask, bool triggers) {
    const Node* n = NodeOf(o);
    if (!n) return false;
    if (!triggers && n->trigger) return false;
    const Collider* c = ColliderOf(n, 0);
    if (!c) return false;
    int layer = c->object().layer;
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

// Bullet meets a box with an iterative convex cast that lands millimetres off its faces,
// enough to put a point on a wall top outside the wall. Rays meet boxes exactly here
// instead: a box on its own is taken out of Bullet's test and slab-tested afterwards, a
// box inside a body's compound has Bullet's hit replaced by the slab test's.
struct ExactRay {
    Vec3 origin, dir;  // dir of unit length
    double len = 0;

    // Where the ray enters `box` placed at `tr`: distance along the ray and world normal.
    // A ray that starts inside meets it at 0, facing back along the ray.
    bool Box(const btBoxShape& box, const btTransform& tr, double& t, btVector3& normal) const {
        const btMatrix3x3& b = tr.getBasis();
        btVector3 he = box.getHalfExtentsWithMargin();
        double o[3], d[3];
        double rel[3] = {double(origin.x) - tr.getOrigin().x(), double(origin.y) - tr.getOrigin().y(),
                         double(origin.z) - tr.getOrigin().z()};
        double wd[3] = {dir.x, dir.y, dir.z};
        for (int i = 0; i < 3; ++i) {  // into the box's frame: the basis columns are its axes
            o[i] = b[0][i] * rel[0] + b[1][i] * rel[1] + b[2][i] * rel[2];
            d[i] = b[0][i] * wd[0] + b[1][i] * wd[1] + b[2][i] * wd[2];
        }
        double tmin = -1e300, tmax = 1e300;
        int axis = -1;
        double sign = 0;
        for (int i = 0; i < 3; ++i) {
            double h = he[i];
            if (std::fabs(d[i]) < 1e-15) {
                if (o[i] < -h || o[i] > h) return false;
                continue;
            }
            double t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
            double s = -1;  // entering through the face on the negative side
            if (t1 > t2) std::swap(t1, t2), s = 1;
            if (t1 > tmin) tmin = t1, axis = i, sign = s;
            tmax = std::min(tmax, t2);
        }
        if (tmax < tmin || tmax < 0 || tmin > len) return false;
        if (tmin <= 0 || axis < 0) {
            t = 0;
            normal = -btVector3(dir.x, dir.y, dir.z);
            return true;
        }
        t = tmin;
        normal = b.getColumn(axis) * btScalar(sign);
        return true;
    }

    static const btBoxShape* AsBox(const btCollisionShape* s) {
        return s && s->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(s) : nullptr;
    }
    static const btBoxShape* Standalone(const btCollisionObject* o) { return AsBox(o->getCollisionShape()); }

    // Bullet's hit on child `child` of a compound, made exact when that child is a box:
    // 1 exact hit, 0 the box is missed, -1 not a box (keep Bullet's).
    int CompoundChild(const btCollisionObject* o, int child, double& t, btVector3& normal) const {
        auto* s = o->getCollisionShape();
        if (!s || s->getShapeType() != COMPOUND_SHAPE_PROXYTYPE || child < 0) return -1;
        auto* c = static_cast<const btCompoundShape*>(s);
        if (child >= c->getNumChildShapes()) return -1;
        const btBoxShape* box = AsBox(c->getChildShape(child));
        if (!box) return -1;
        return Box(*box, o->getWorldTransform() * c->getChildTransform(child), t, normal) ? 1 : 0;
    }

    // Every candidate box that the broad phase passed, slab-tested after Bullet's pass.
    // One list for every query, emptied as each starts: queries never nest, and rays
    // cast every frame (the vision cones) then allocate nothing once it has grown.
    static std::vector<const btCollisionObject*>& ScratchBoxes() {
        thread_local std::vector<const btCollisionObject*> list;
        list.clear();
        return list;
    }
    std::vector<const btCollisionObject*>& boxes = ScratchBoxes();
};

struct RayHitAt {
    const btCollisionObject* object = nullptr;
    int child = -1;
    double t = 0;
    btVector3 normal;
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback, ExactRay {
    uint32_t mask;
    bool triggers;
    RayHitAt best;
    ClosestRay(const btVector3& a, const btVector3& b, uint32_t m, bool t)
        : ClosestRayResultCallback(a, b), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!Accept(o, mask, triggers)) return false;
        if (Standalone(o)) {
            boxes.push_back(o);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        RayHitAt h{r.m_collisionObject, child, r.m_hitFraction * len, {}};
        int exact = CompoundChild(r.m_collisionObject, child, h.t, h.normal);
        if (exact == 0) return m_closestHitFraction;
        if (exact < 0)
            h.normal = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Keep(h);
        return m_closestHitFraction;
    }
    void Keep(const RayHitAt& h) {
        if (best.object && h.t >= best.t) return;
        best = h;
        m_collisionObject = h.object;
        m_closestHitFraction = btScalar(len > 0 ? h.t / len : 0);
    }
    void FinishBoxes() {
        for (auto* o : boxes) {
            RayHitAt h{o, -1, 0, {}};
            if (Box(*Standalone(o), o->getWorldTransform(), h.t, h.normal)) Keep(h);
        }
    }
};

struct AllRay : btCollisionWorld::RayResultCallback, ExactRay {
    uint32_t mask;
    bool triggers;
    std::vector<RaycastHit> hits;
    AllRay(uint32_t m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!Accept(o, mask, triggers)) return false;
        if (Standalone(o)) {
            boxes.push_back(o);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_collisionObject = r.m_collisionObject;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        double t = r.m_hitFraction * len;
        btVector3 n;
        int exact = CompoundChild(r.m_collisionObject, child, t, n);
        if (exact == 0) return m_closestHitFraction;
        if (exact < 0) n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Add(r.m_collisionObject, child, t, n);
        return m_closestHitFraction;  // keep looking
    }
    void Add(const btCollisionObject* o, int child, double t, const btVector3& n) {
        RaycastHit h;
        h.collider = ColliderOf(NodeOf(o), child);
        h.normal = In(n.normalized());
        h.point = origin + dir * float(t);
        h.distance = float(t);
        hits.push_back(h);
    }
    void FinishBoxes() {
        for (auto* o : boxes) {
            double t = 0;
            btVector3 n;
            if (Box(*Standalone(o), o->getWorldTransform(), t, n)) Add(o, -1, t, n);
        }
    }
};

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    uint32_t mask;
    bool triggers;
    std::vector<Collider*>& found;
    SphereOverlap(const btCollisionObject* q, uint32_t m, bool t, std::vector<Collider*>& out)
        : query(q), mask(m), triggers(t), found(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return Accept(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > kTouch) return 0;
        bool first = w0->getCollisionObject() == query;
        const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = ColliderOf(NodeOf(other), first ? i1 : i0)) found.push_back(c);
        return 0;
    }
};

using PairKey = std::tuple<uint64_t, uint64_t, bool>;  // serials (low first), trigger

struct PairEvent {
    Weak<Collider> a, b;
    bool trigger = false;
    Vec3 point, normalOnB;  // normal points from b toward a
    Vec3 velA, velB;
};

Vec3 VelocityOf(const Node* n) {
    if (n && n->body && n->body->body) return In(n->body->body->getLinearVelocity());
    return {};
}

// Components are told even when disabled (so a disabled script can wake on a touch).
template <class F>
void Tell(Object& o, F&& f) {
    std::vector<Weak<Component>> list;
    for (auto& c : o.components()) list.emplace_back(c.get());
    for (auto& w : list)
        if (Component* c = w.get(); c && !c->destroyed()) f(*c);
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;  // registered, in order; null where one left
    size_t holes = 0;
    std::vector<Rigidbody*> bodies;
    std::vector<Joint*> joints;
    std::vector<Weak<Object>> dirty;
    std::vector<PairKey> lastPairs, nowPairs;  // sorted
    struct Fresh {
        PairKey key;
        size_t seq;  // the order met, so the sort keeps the first contact of a pair first
        PairEvent e;
    };
    std::vector<Fresh> fresh;
    std::vector<uint64_t> forgotten;  // serials that left since the last step
    std::vector<std::pair<Object*, size_t>> flushed;
    std::vector<std::pair<uint64_t, Rigidbody*>> writeOrder;  // (depth, index) packed
    std::vector<PairEvent> events, delivering;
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

    Impl() {
        queryObject.setCollisionShape(&querySphere);
        world.getDispatchInfo().m_allowedCcdPenetration = 0.0001f;
    }
    ~Impl() {
        // Components outlive nothing here in normal teardown; detach what is left.
        for (auto* j : joints) {
            RemoveConstraint(*j->state_);
            delete j->state_;
            j->state_ = nullptr;
        }
        std::vector<btCollisionObject*> all;
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) all.push_back(world.getCollisionObjectArray()[i]);
        RemoveAll(all);
        for (auto* c : colliders)
            if (c) { delete c->state_; c->state_ = nullptr; }
        for (auto* b : bodies) { delete b->state_; b->state_ = nullptr; }
    }

    // Walks the object's own list rather than GetComponents: the joints ask every step.
    static Rigidbody* OwnBody(const Object& o) {
        for (auto& c : o.components())
            if (Rigidbody* b = Object::As<Rigidbody>(c.get()); b && !b->destroyed() && b->state_) return b;
        return nullptr;
    }
    static Rigidbody* OwnerOf(const Object& o) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (Rigidbody* b = OwnBody(t->object())) return b;
        return nullptr;
    }

    void MarkTree(Object& o) {
        dirty.emplace_back(&o);
        for (auto* c : o.transform().children()) MarkTree(c->object());
    }

    // Takes the objects out of Bullet, their pairs first in one scan.
    void RemoveAll(const std::vector<btCollisionObject*>& objects) {
        if (objects.empty()) return;
        leavingProxies.clear();
        for (auto* o : objects)
            if (o->getBroadphaseHandle()) leavingProxies.push_back(o->getBroadphaseHandle());
        std::sort(leavingProxies.begin(), leavingProxies.end());
        struct Leaving : btOverlapCallback {
            const std::vector<btBroadphaseProxy*>& proxies;
            explicit Leaving(const std::vector<btBroadphaseProxy*>& p) : proxies(p) {}
            bool has(btBroadphaseProxy* p) const { return std::binary_search(proxies.begin(), proxies.end(), p); }
            bool processOverlap(btBroadphasePair& pair) override { return has(pair.m_pProxy0) || has(pair.m_pProxy1); }
        } cb(leavingProxies);
        if (!leavingProxies.empty()) world.getPairCache()->processAllOverlappingPairs(&cb, &dispatcher);
        for (auto* o : objects) {
            if (auto* body = btRigidBody::upcast(o))
                world.removeRigidBody(body);
            else
                world.removeCollisionObject(o);
        }
    }

    void Leave(std::unique_ptr<btCollisionObject> o) {
        o->setUserPointer(nullptr);  // its records are gone or going
        leaving.push_back(std::move(o));
    }

    void FinishLeaving() {
        if (leaving.empty() && leavingShapes.empty()) return;
        std::vector<btCollisionObject*> list;
        list.reserve(leaving.size());
        for (auto& o : leaving) list.push_back(o.get());
        RemoveAll(list);
        leaving.clear();
        leavingShapes.clear();
    }

    void RemoveStandalone(ColliderState& s) {
        if (s.object) {
            Leave(std::move(s.object));
            if (s.shape) leavingShapes.push_back(std::move(s.shape));
        }
    }

    void RemoveConstraint(JointState& s) {
        if (!s.c) return;
        world.removeConstraint(s.c.get());
        s.c.reset();
        s.a = s.b = nullptr;
    }

    // Constraints never outlive the Bullet bodies they hold; the joint is made again
    // once the body is back.
    void DetachJoints(const btRigidBody* body) {
        for (auto* j : joints)
            if (j->state_->c && (j->state_->a == body || j->state_->b == body)) RemoveConstraint(*j->state_);
    }

    // Builds, keeps or drops each joint's constraint to match its bodies as they are.
    void SyncJoints() {
        for (auto* j : joints) SyncJoint(*j);
    }

    static std::array<float, 8> KeyOf(const Joint& j) {
        return {float(j.kind), j.useLimits ? 1.0f : 0.0f, j.lowerLimit, j.upperLimit,
                j.swingLimit1, j.swingLimit2, j.twistLimit, j.enableCollision ? 1.0f : 0.0f};
    }

    void SyncJoint(Joint& j) {
        JointState& s = *j.state_;
        Rigidbody* ra = OwnBody(j.object());
        btRigidBody* a = ra ? ra->state_->body.get() : nullptr;
        Rigidbody* rb = j.connectedBody.get();
        if (rb && rb->destroyed()) rb = nullptr;
        btRigidBody* b = nullptr;
        bool bMovable = false;
        if (rb) {
            if (rb->state_ && rb->state_->body) {
                b = rb->state_->body.get();
                bMovable = !rb->state_->kinematic;
            }
        } else if (!(j.posed_ && j.posedConnected_)) {
            b = &btTypedConstraint::getFixedBody();  // anchored in the world
        }
        // A pose taken against a body that has since gone or been replaced is stale.
        if (j.posed_ && (j.posedConnected_ ? (rb && j.posedWith_.get() != rb) : rb != nullptr)) j.posed_ = false;
        if (!a || !b || rb == ra) {
            RemoveConstraint(s);
            return;
        }
        if (!j.posed_) {
            RemoveConstraint(s);
            TakeRestPose(j, *a, rb ? b : nullptr, rb);
        }
        bool movable = !ra->state_->kinematic || bMovable;
        auto key = KeyOf(j);
        if (s.c && (!movable || s.a != a || s.b != b || s.key != key)) RemoveConstraint(s);
        if (!movable || s.c) return;
        s.c.reset(MakeConstraint(j, *a, *b));
        s.a = a;
        s.b = b;
        s.key = key;
        world.addConstraint(s.c.get(), !j.enableCollision);
    }

    // The joint's frame in each body's space, from where the bodies are now.
    static void TakeRestPose(Joint& j, const btRigidBody& a, const btRigidBody* b, Rigidbody* rb) {
        const btTransform& pa = a.getWorldTransform();
        Transform& ta = j.transform();
        Vec3 x = j.axis.Normalized();
        if (x.SqrMagnitude() == 0) x = {1, 0, 0};
        Vec3 y = j.secondaryAxis - x * Dot(j.secondaryAxis, x);
        if (y.SqrMagnitude() < 1e-8f) y = std::fabs(x.y) < 0.9f ? Cross(Vec3{0, 1, 0}, x) : Cross(Vec3{1, 0, 0}, x);
        y = y.Normalized();
        Vec3 z = Cross(x, y);
        btMatrix3x3 basis;
        if (j.kind == JointKind::Hinge)  // Bullet turns hinges about their frame's z
            basis.setValue(y.x, z.x, x.x, y.y, z.y, x.y, y.z, z.z, x.z);
        else
            basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btTransform frameA(basis, pa.invXform(Bt(ta.TransformPoint(j.anchor))));
        btTransform worldFrame = pa * frameA;
        btTransform frameB = b ? b->getWorldTransform().inverse() * worldFrame : worldFrame;
        if (!j.autoConfigureConnectedAnchor)
            frameB.setOrigin(b ? b->getWorldTransform().invXform(Bt(rb->transform().TransformPoint(j.connectedAnchor)))
                               : Bt(j.connectedAnchor));
        j.framePosA_ = In(frameA.getOrigin());
        j.frameRotA_ = In(frameA.getRotation());
        j.framePosB_ = In(frameB.getOrigin());
        j.frameRotB_ = In(frameB.getRotation());
        j.posed_ = true;
        j.posedConnected_ = rb != nullptr;
        j.posedWith_ = rb;
    }

    static btTypedConstraint* MakeConstraint(const Joint& j, btRigidBody& a, btRigidBody& b) {
        btTransform fa = Bt(j.framePosA_, j.frameRotA_);
        btTransform fb = Bt(j.framePosB_, j.frameRotB_);
        constexpr float kRad = 3.14159265358979f / 180.0f;
        switch (j.kind) {
        case JointKind::Hinge: {
            auto* h = new btHingeConstraint(a, b, fa, fb);
            // Bullet measures this body (the constraint's first) against the other one,
            // which is how the limits are authored.
            if (j.useLimits) h->setLimit(j.lowerLimit * kRad, j.upperLimit * kRad);
            return h;
        }
        case JointKind::Point: return new btPoint2PointConstraint(a, b, fa.getOrigin(), fb.getOrigin());
        case JointKind::Fixed: return new btFixedConstraint(a, b, fa, fb);
        case JointKind::ConeTwist: break;
        }
        auto* c = new btConeTwistConstraint(a, b, fa, fb);
        // Bullet's cone needs a little room on every axis to stay steady.
        constexpr float kMinSpan = 0.01f;
        c->setLimit(std::max(j.swingLimit1 * kRad, kMinSpan), std::max(j.swingLimit2 * kRad, kMinSpan),
                    std::max(j.twistLimit * kRad, kMinSpan));
        return c;
    }

    // Takes the body out of the world and drops its Bullet objects, keeping its motion.
    void DropBody(BodyState& b) {
        if (b.body) {
            DetachJoints(b.body.get());
            if (!b.kinematic) {
                b.rb->velocity_ = In(b.body->getLinearVelocity());
                b.rb->angularVelocity_ = In(b.body->getAngularVelocity());
            }
            Leave(std::move(b.body));
        }
        if (b.compound) leavingShapes.push_back(std::move(b.compound));
        for (auto* c : b.parts)
            if (c->state_) {
                c->state_->body = nullptr;
                if (c->state_->shape) leavingShapes.push_back(std::move(c->state_->shape));
            }
        b.parts.clear();
    }

    void Flush() {
        FinishLeaving();
        if (dirty.empty()) return;
        // Each marked object once, in the order first marked (Bullet's order of objects
        // follows, and with it the solver's); rebuilding may mark more for the next flush.
        flushed.clear();
        for (auto& w : dirty)
            if (Object* o = w.get()) flushed.push_back({o, flushed.size()});
        dirty.clear();
        auto byObject = [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; };
        std::sort(flushed.begin(), flushed.end(), byObject);
        flushed.erase(std::unique(flushed.begin(), flushed.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                      flushed.end());
        std::sort(flushed.begin(), flushed.end(), [](auto& a, auto& b) { return a.second < b.second; });
        for (size_t i = 0; i < flushed.size(); ++i) Rebuild(*flushed[i].first);
        FinishLeaving();
    }

    void CompactColliders() {
        if (holes == 0) return;
        size_t n = 0;
        for (Collider* c : colliders)
            if (c) {
                c->state_->index = n;
                colliders[n++] = c;
            }
        colliders.resize(n);
        holes = 0;
    }

    // The filter a standalone collider belongs in, as things stand.
    static int GroupOf(const ColliderState& s) { return s.node.owner || s.node.moved ? kGroup : kStaticGroup; }
    void AddStandalone(ColliderState& s) {
        s.group = GroupOf(s);
        world.addCollisionObject(s.object.get(), s.group, s.group == kStaticGroup ? kStaticMask : kAll);
    }

    void Rebuild(Object& o) {
        Rigidbody* rb = OwnBody(o);
        std::vector<Collider*> cols;
        for (auto* c : o.GetComponents<Collider>())
            if (c->state_) cols.push_back(c);
        for (auto* c : cols) RemoveStandalone(*c->state_);
        if (rb) DropBody(*rb->state_);
        Transform& t = o.transform();
        Vec3 scale = Abs(t.lossyScale());

        if (rb) {
            BodyState& b = *rb->state_;
            b.compound = std::make_unique<btCompoundShape>(true, 0);
            for (auto* c : cols) {
                ColliderState& s = *c->state_;
                if (c->isTrigger) continue;
                BuildShape(s, scale, true);
                b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(c->center * scale)), s.shape.get());
                s.body = &b;
                b.parts.push_back(c);
            }
            b.kinematic = rb->isKinematic;
            b.mass = rb->mass;
            b.gravity = rb->useGravity;
            b.drag = rb->drag;
            b.angularDrag = rb->angularDrag;
            b.freezePosition = rb->freezePosition;
            b.freezeRotation = rb->freezeRotation;
            b.scale = scale;
            float mass = b.kinematic ? 0.0f : std::max(rb->mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (mass > 0 && !b.parts.empty()) b.compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, b.compound.get(), inertia);
            ci.m_startWorldTransform = Bt(t.position(), t.rotation());
            ci.m_linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
            ci.m_angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
            b.body = std::make_unique<btRigidBody>(ci);
            btRigidBody& body = *b.body;
            body.setActivationState(DISABLE_DEACTIVATION);
            if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.node = {};
            b.node.body = &b;
            b.node.owner = rb;
            b.node.dynamic = !b.kinematic;
            body.setUserPointer(&b.node);
            world.addRigidBody(&body, kGroup, b.parts.empty() ? 0 : kAll);
            if (!b.gravity) {
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(btVector3(0, 0, 0));
            }
            auto lock = [](const AxisLock& l) { return btVector3(l.x ? 0 : 1, l.y ? 0 : 1, l.z ? 0 : 1); };
            body.setLinearFactor(lock(b.freezePosition));
            body.setAngularFactor(lock(b.freezeRotation));
            if (!b.kinematic) {
                body.setLinearVelocity(Bt(rb->velocity_));
                body.setAngularVelocity(Bt(rb->angularVelocity_));
            }
            b.version = t.version();
        }
        for (auto* c : cols) {
            ColliderState& s = *c->state_;
            s.trigger = c->isTrigger;
            s.key = c->shapeKey();
            if (s.body) continue;
            BuildShape(s, scale, false);
            s.object = std::make_unique<btCollisionObject>();
            btCollisionObject& obj = *s.object;
            obj.setCollisionShape(s.shape.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj.setCollisionFlags(flags);
            obj.setWorldTransform(Bt(c->worldCenter(), t.rotation()));
            bool moved = s.node.moved;
            s.node = {};
            s.node.col = &s;
            s.node.owner = OwnerOf(o);
            s.node.trigger = c->isTrigger;
            s.node.moved = moved;
            obj.setUserPointer(&s.node);
            AddStandalone(s);
            s.version = t.version();
        }
    }

    void BuildShape(ColliderState& s, Vec3 scale, bool inBody) {
        s.shape.reset(s.c->CreateShape(scale, inBody));
        s.shape->setUserPointer(&s);
        s.scale = scale;
    }

    // Settings and shapes changed by the game since the last step.
    void NoticeChanges() {
        for (auto* rb : bodies) {
            BodyState& b = *rb->state_;
            if (b.kinematic != rb->isKinematic || b.mass != rb->mass || b.gravity != rb->useGravity ||
                b.drag != rb->drag || b.angularDrag != rb->angularDrag || !(b.freezePosition == rb->freezePosition) ||
                !(b.freezeRotation == rb->freezeRotation))
                dirty.emplace_back(&rb->object());
            else if (b.version != rb->transform().version() && !Near(Abs(rb->transform().lossyScale()), b.scale))
                dirty.emplace_back(&rb->object());
        }
        CompactColliders();
        for (auto* c : colliders) {
            ColliderState& s = *c->state_;
            if (s.trigger != c->isTrigger || s.key != c->shapeKey()) dirty.emplace_back(&c->object());
            else if (s.object && s.version != c->transform().version() && !Near(c->worldScale(), s.scale))
                dirty.emplace_back(&c->object());
        }
        Flush();
    }

    // Colliders and bodies whose objects the game moved since they were last synced.
    void CarryMoved() {
        for (auto* c : colliders) {
            if (!c) continue;
            ColliderState& s = *c->state_;
            if (!s.object) continue;
            uint64_t v = c->transform().version();
            if (v == s.version) continue;
            s.version = v;
            // A sphere that only turns about its centre (a spinning pickup) covers the
            // same ground: it stays among the still colliders, so a pile of them on one
            // spot holds no pairs, whose number would grow with the square of the pile.
            Vec3 center = c->worldCenter();
            bool turnedInPlace = dynamic_cast<SphereCollider*>(c) && Near(In(s.object->getWorldTransform().getOrigin()), center);
            s.object->setWorldTransform(Bt(center, c->transform().rotation()));
            if (turnedInPlace && !s.node.moved) continue;
            s.node.moved = true;
            if (s.group != GroupOf(s)) {  // now it may touch other static ones
                world.removeCollisionObject(s.object.get());
                AddStandalone(s);
            } else {
                world.updateSingleAabb(s.object.get());
            }
        }
        for (auto* rb : bodies) {
            BodyState& b = *rb->state_;
            uint64_t v = rb->transform().version();
            if (!b.body || v == b.version) continue;
            b.version = v;
            btTransform x = Bt(rb->transform().position(), rb->transform().rotation());
            // A teleport, not a move: no velocity comes of it.
            b.body->setWorldTransform(x);
            b.body->setInterpolationWorldTransform(x);
            world.updateSingleAabb(b.body.get());
        }
    }

    void ApplyQueued(float dt) {
        for (auto* rb : bodies) {
            BodyState& b = *rb->state_;
            if (!b.body) continue;
            btRigidBody& body = *b.body;
            btTransform x = body.getWorldTransform();
            if (rb->hasRotateTarget_) x.setRotation(Bt(rb->rotateTarget_.Normalized()));
            b.moveVelocity = {};
            b.placedThisStep = b.kinematic && (rb->hasMoveTarget_ || rb->hasRotateTarget_);
            if (rb->hasMoveTarget_) {
                if (b.kinematic) {
                    x.setOrigin(Bt(rb->moveTarget_));
                } else {
                    // Carried by a velocity for this one step, on top of its own.
                    b.moveVelocity = (rb->moveTarget_ - In(x.getOrigin())) / dt;
                    body.setLinearVelocity(body.getLinearVelocity() + Bt(b.moveVelocity));
                }
            }
            if (rb->hasMoveTarget_ || rb->hasRotateTarget_) body.setWorldTransform(x);
            rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
            if (!b.kinematic) {
                if (rb->pendingForce_.SqrMagnitude() > 0) body.applyCentralForce(Bt(rb->pendingForce_));
                if (rb->pendingDeltaV_.SqrMagnitude() > 0)
                    body.setLinearVelocity(body.getLinearVelocity() + Bt(rb->pendingDeltaV_) * body.getLinearFactor());
            }
            rb->pendingForce_ = rb->pendingDeltaV_ = {};
        }
    }

    void WriteBack() {
        // Parents first: a parent's write moves its children, whose own writes then
        // put them back where their bodies are.
        auto& order = writeOrder;
        order.clear();
        // Sorted by depth, then by place in the list: std::sort needs no buffer, where
        // a stable sort would take one from the heap every step.
        for (size_t i = 0; i < bodies.size(); ++i) {
            uint64_t depth = 0;
            for (const Transform* t = bodies[i]->transform().parent(); t; t = t->parent()) ++depth;
            order.emplace_back(depth << 32 | i, bodies[i]);
        }
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [key, rb] : order) {
            BodyState& b = *rb->state_;
            if (!b.body) continue;
            // The game places a kinematic body: one that was not moved this step keeps
            // its transform, so a moved parent carries it (the next step takes its new
            // place) instead of its old pose pinning it where it was.
            if (b.kinematic && !b.placedThisStep) continue;
            const btTransform& x = b.body->getWorldTransform();
            Transform& t = rb->transform();
            Vec3 p = In(x.getOrigin());
            Quat q = In(x.getRotation());
            if (!Near(p, t.position()) || Quat::Angle(q, t.rotation()) > 1e-4f) t.SetPositionAndRotation(p, q);
            b.version = t.version();
            b.reporting = false;
            if (b.moveVelocity.SqrMagnitude() > 0) {
                // The move does not linger as momentum: take back what is left of it
                // along its direction (nothing when a wall stopped it), but report it.
                Vec3 v = In(b.body->getLinearVelocity());
                float len = b.moveVelocity.Magnitude();
                Vec3 u = b.moveVelocity / len;
                float along = std::clamp(Dot(v, u), 0.0f, len);
                b.body->setLinearVelocity(Bt(v - u * along));
                b.reporting = true;
                b.reported = v;
                b.moveVelocity = {};
            }
        }
    }

    void CollectPairs() {
        // A collider that left and came back while still touching begins again.
        std::sort(forgotten.begin(), forgotten.end());
        auto gone = [&](uint64_t serial) { return std::binary_search(forgotten.begin(), forgotten.end(), serial); };
        auto& now = nowPairs;
        now.clear();
        fresh.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const Node* na = NodeOf(m->getBody0());
            const Node* nb = NodeOf(m->getBody1());
            if (!na || !nb) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > kTouch) continue;
                Collider* ca = ColliderOf(na, na->body ? pt.m_index0 : -1);
                Collider* cb = ColliderOf(nb, nb->body ? pt.m_index1 : -1);
                if (!ca || !cb) continue;
                bool trig = na->trigger || nb->trigger;
                bool swap = ca->serial_ > cb->serial_;
                PairKey key{swap ? cb->serial_ : ca->serial_, swap ? ca->serial_ : cb->serial_, trig};
                now.push_back(key);
                bool known = std::binary_search(lastPairs.begin(), lastPairs.end(), key) &&
                             !gone(std::get<0>(key)) && !gone(std::get<1>(key));
                if (known) continue;
                PairEvent e;
                e.a = ca;
                e.b = cb;
                e.trigger = trig;
                e.point = In(pt.getPositionWorldOnB());
                e.normalOnB = In(pt.m_normalWorldOnB);
                e.velA = VelocityOf(na);
                e.velB = VelocityOf(nb);
                fresh.push_back({key, fresh.size(), std::move(e)});
            }
        }
        // One begin per pair and step: the first contact point met for it.
        std::sort(fresh.begin(), fresh.end(),
                  [](auto& x, auto& y) { return x.key < y.key || (x.key == y.key && x.seq < y.seq); });
        for (size_t i = 0; i < fresh.size(); ++i)
            if (i == 0 || fresh[i].key != fresh[i - 1].key) events.push_back(std::move(fresh[i].e));
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        lastPairs.swap(now);
        forgotten.clear();
    }
};

// ---- PhysicsWorld ----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& e) : e_(e), impl_(std::make_unique<Impl>()) {
    order = -100;  // before other systems in each phase
    impl_->world.setGravity(Bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& e) {
    if (auto* w = e.GetSystem<PhysicsWorld>()) return *w;
    return *e.AddSystem(std::make_unique<PhysicsWorld>(e));
}

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(Bt(g));
    for (auto* rb : impl_->bodies)
        if (rb->state_->body && !rb->useGravity) rb->state_->body->setGravity(btVector3(0, 0, 0));
}

uint32_t PhysicsWorld::defaultRaycastLayers() const {
    int ignore = e_.NameToLayer("Ignore Raycast");
    return ignore < 0 ? kAllLayers : ~(1u << ignore);
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() const {
    impl_->FinishLeaving();
    return &impl_->world;
}
int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size() - impl_->holes); }
int PhysicsWorld::holdingJointCount() const { return impl_->world.getNumConstraints(); }
bool PhysicsWorld::IsHolding(const Joint& j) const { return j.state_ && j.state_->c; }
const std::vector<Collider*>& PhysicsWorld::colliders() const {
    impl_->Flush();
    impl_->CompactColliders();
    return impl_->colliders;
}

void PhysicsWorld::SyncTransforms() {
    impl_->NoticeChanges();
    impl_->CarryMoved();
}

void PhysicsWorld::MarkDirty(Object& o) { impl_->dirty.emplace_back(&o); }

void PhysicsWorld::Register(Collider* c) {
    if (c->state_) return;
    if (!c->serial_) c->serial_ = ++impl_->nextSerial;
    c->state_ = new ColliderState();
    c->state_->c = c;
    c->state_->index = impl_->colliders.size();
    impl_->colliders.push_back(c);
    impl_->dirty.emplace_back(&c->object());
}

void PhysicsWorld::Unregister(Collider* c) { Forget(c); }

void PhysicsWorld::Forget(Collider* c) {
    ColliderState* s = c->state_;
    if (!s) return;
    if (s->body) {
        impl_->DropBody(*s->body);
        impl_->dirty.emplace_back(&c->object());
    }
    impl_->RemoveStandalone(*s);
    impl_->colliders[s->index] = nullptr;
    ++impl_->holes;
    delete s;
    c->state_ = nullptr;
    impl_->forgotten.push_back(c->serial_);
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (b->state_) return;
    b->state_ = new BodyState();
    b->state_->rb = b;
    impl_->bodies.push_back(b);
    impl_->MarkTree(b->object());
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    if (!b->state_) return;
    Forget(b);
    impl_->MarkTree(b->object());  // its colliders become static ones
}

// Also the destructor's path, when the hierarchy may be half gone: no tree walks.
void PhysicsWorld::Forget(Rigidbody* b) {
    BodyState* s = b->state_;
    if (!s) return;
    impl_->DropBody(*s);
    delete s;
    b->state_ = nullptr;
    std::erase(impl_->bodies, b);
    impl_->dirty.emplace_back(&b->object());
}

void PhysicsWorld::Register(Joint* j) {
    if (j->state_) return;
    j->state_ = new JointState();
    j->state_->j = j;
    impl_->joints.push_back(j);
}

void PhysicsWorld::Unregister(Joint* j) {
    if (!j->state_) return;
    impl_->RemoveConstraint(*j->state_);
    delete j->state_;
    j->state_ = nullptr;
    std::erase(impl_->joints, j);
}

void PhysicsWorld::OnPhysicsStep(float dt) {
    if (dt <= 0) return;
    Impl& m = *impl_;
    m.lastDt = dt;
    m.NoticeChanges();
    m.CarryMoved();
    m.SyncJoints();
    m.ApplyQueued(dt);
    m.world.stepSimulation(dt, 0);
    m.WriteBack();
    m.CarryMoved();  // colliders riding on moved bodies, for the queries that follow
    m.CollectPairs();
}

void PhysicsWorld::OnAfterFixedHooks() {
    // Delivered from a kept second list, so both keep their room from step to step.
    auto& events = impl_->delivering;
    events.swap(impl_->events);
    impl_->events.clear();
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b || a->destroyed() || b->destroyed()) continue;
        Object& oa = a->object();
        Object& ob = b->object();
        if (e.trigger) {
            Weak<Collider> wb = b, wa = a;
            Tell(oa, [&](Component& c) { if (wb) c.OnTriggerEnter(*wb.get()); });
            Tell(ob, [&](Component& c) { if (wa) c.OnTriggerEnter(*wa.get()); });
            continue;
        }
        Collision ca{b, b->attachedRigidbody(), &ob, e.point, e.normalOnB, e.velB - e.velA};
        Collision cb{a, a->attachedRigidbody(), &oa, e.point, -e.normalOnB, e.velA - e.velB};
        Tell(oa, [&](Component& c) { c.OnCollisionEnter(ca); });
        Tell(ob, [&](Component& c) { c.OnCollisionEnter(cb); });
    }
    events.clear();
}

void PhysicsWorld::OnFrameBegin() {
    if (!e_.input.pressed || !e_.screenToRay) return;
    Ray r;
    if (!e_.screenToRay(e_.input.position, r)) return;
    RaycastHit hit;
    if (!Raycast(r.origin, r.direction, kInfinity, defaultRaycastLayers(), hit)) return;
    Tell(hit.collider->object(), [](Component& c) { c.OnPointerDown(); });
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDist, uint32_t mask, RaycastHit& out,
                           QueryTriggers triggers) const {
    impl_->Flush();
    Vec3 d = dir.Normalized();
    if (d.SqrMagnitude() == 0 || !(maxDist > 0)) return false;
    float len = std::min(maxDist, kFarRay);
    btVector3 from = Bt(origin), to = Bt(origin + d * len);
    bool trig = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    ClosestRay cb(from, to, mask, trig);
    cb.origin = origin, cb.dir = d, cb.len = len;
    impl_->world.rayTest(from, to, cb);
    cb.FinishBoxes();
    if (!cb.best.object) return false;
    out.collider = ColliderOf(NodeOf(cb.best.object), cb.best.child);
    if (!out.collider) return false;
    out.point = origin + d * float(cb.best.t);
    out.normal = In(cb.best.normal.normalized());
    out.distance = float(cb.best.t);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDist, uint32_t mask,
                                                 QueryTriggers triggers) const {
    impl_->Flush();
    Vec3 d = dir.Normalized();
    if (d.SqrMagnitude() == 0 || !(maxDist > 0)) return {};
    float len = std::min(maxDist, kFarRay);
    btVector3 from = Bt(origin), to = Bt(origin + d * len);
    bool trig = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    AllRay cb(mask, trig);
    cb.origin = origin, cb.dir = d, cb.len = len;
    impl_->world.rayTest(from, to, cb);
    cb.FinishBoxes();
    auto& hits = cb.hits;
    std::erase_if(hits, [](const RaycastHit& h) { return !h.collider; });
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> out;
    for (auto& h : hits)
        if (std::none_of(out.begin(), out.end(), [&](auto& o) { return o.collider == h.collider; })) out.push_back(h);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t mask,
                                                   QueryTriggers triggers) const {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, mask, found, triggers);
    return found;
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t mask, std::vector<Collider*>& out,
                                 QueryTriggers triggers) const {
    out.clear();
    impl_->Flush();
    if (!(radius > 0)) return;
    Impl& m = *impl_;
    m.querySphere.setUnscaledRadius(radius);
    m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    bool trig = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    SphereOverlap cb(&m.queryObject, mask, trig, out);
    m.world.contactTest(&m.queryObject, cb);
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->serial_ < b->serial_; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---- Rigidbody -------------------------------------------------------------

std::string Rigidbody::Validate() const {
    if (!(mass > 0)) return "mass: must be positive (got " + std::to_string(mass) + ")";
    if (drag < 0) return "drag: must not be negative";
    if (angularDrag < 0) return "angularDrag: must not be negative";
    return {};
}

Rigidbody::~Rigidbody() {
    if (state_)
        if (auto* w = engine().GetSystem<PhysicsWorld>()) w->Forget(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(engine()).Register(this); }
void Rigidbody::OnDisable() {
    if (auto* w = engine().GetSystem<PhysicsWorld>()) w->Unregister(this);
}

Vec3 Rigidbody::velocity() const {
    if (state_ && state_->reporting) return state_->reported;
    if (state_ && state_->body) return In(state_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (state_) state_->reporting = false;
    if (state_ && state_->body && !state_->kinematic) state_->body->setLinearVelocity(Bt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (state_ && state_->body) return In(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (state_ && state_->body && !state_->kinematic) state_->body->setAngularVelocity(Bt(w));
}

void Rigidbody::MovePosition(Vec3 p) {
    moveTarget_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(Quat q) {
    rotateTarget_ = q;
    hasRotateTarget_ = true;
}

void Rigidbody::AddForce(Vec3 v, ForceMode mode) {
    float m = std::max(mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force: pendingForce_ += v; break;
    case ForceMode::Acceleration: pendingForce_ += v * m; break;
    case ForceMode::Impulse: pendingDeltaV_ += v / m; break;
    case ForceMode::VelocityChange: pendingDeltaV_ += v; break;
    }
}

Vec3 Rigidbody::position() const {
    if (state_ && state_->body) return In(state_->body->getWorldTransform().getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (state_ && state_->body) return In(state_->body->getWorldTransform().getRotation());
    return transform().rotation();
}

}  // namespace ink
