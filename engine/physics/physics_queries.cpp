// Ray casts and sphere overlaps against the world, with boxes met exactly.
#include <algorithm>

#include "engine/physics/world_impl.h"

namespace ink {

using namespace physics_detail;

namespace {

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

// How far `p` lies outside a shape placed at `tr` (negative inside), for the shapes met
// exactly: boxes, spheres and capsules. False for any other shape.
bool Distance(const btCollisionShape& shape, const btTransform& tr, const btVector3& p, double& d) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 he = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btVector3 q = tr.invXform(p);
        double out2 = 0, inside = 1e300;
        for (int i = 0; i < 3; ++i) {
            double a = std::fabs(double(q[i])) - double(he[i]);
            if (a > 0) out2 += a * a;
            inside = std::min(inside, -a);
        }
        d = out2 > 0 ? std::sqrt(out2) : -inside;
        return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        d = double((p - tr.getOrigin()).length()) - double(static_cast<const btSphereShape&>(shape).getRadius());
        return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto& c = static_cast<const btCapsuleShape&>(shape);
        btVector3 q = tr.invXform(p);
        int up = c.getUpAxis();
        double h = c.getHalfHeight(), along = std::clamp(double(q[up]), -h, h);
        double d2 = 0;
        for (int i = 0; i < 3; ++i) {
            double a = double(q[i]) - (i == up ? along : 0.0);
            d2 += a * a;
        }
        d = std::sqrt(d2) - double(c.getRadius());
        return true;
    }
    default: return false;
    }
}

// The broad phase's leaves whose bounds meet a box, without the allocation Bullet's own
// box test makes on every call.
struct Leaves : btDbvt::ICollide {
    std::vector<const btCollisionObject*>& out;
    explicit Leaves(std::vector<const btCollisionObject*>& o) : out(o) {}
    void Process(const btDbvtNode* leaf) override {
        out.push_back(static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject));
    }
};

}  // namespace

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
    bool trig = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    // The candidates from the broad phase's two trees, then boxes, spheres and capsules
    // measured here (Bullet's contact test makes and drops a collision algorithm for
    // every pair, every call); any other shape goes through Bullet for its own pair.
    thread_local btNodeStack stack;
    thread_local std::vector<const btCollisionObject*> candidates;
    candidates.clear();
    btVector3 c = Bt(center), r(radius + kTouch, radius + kTouch, radius + kTouch);
    btDbvtVolume box = btDbvtVolume::FromMM(c - r, c + r);
    Leaves leaves(candidates);
    for (btDbvt& set : m.broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, stack, leaves);
    bool bulletReady = false;
    SphereOverlap cb(&m.queryObject, mask, trig, out);
    auto throughBullet = [&](const btCollisionObject* o) {
        if (!bulletReady) {
            m.querySphere.setUnscaledRadius(radius);
            m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
            bulletReady = true;
        }
        m.world.contactPairTest(&m.queryObject, const_cast<btCollisionObject*>(o), cb);
    };
    for (const btCollisionObject* o : candidates) {
        if (!Accept(o, mask, trig)) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        double d = 0;
        if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
            if (!Distance(*shape, o->getWorldTransform(), c, d)) throughBullet(o);
            else if (d - radius <= kTouch) {
                if (Collider* col = ColliderOf(NodeOf(o), -1)) out.push_back(col);
            }
            continue;
        }
        auto* compound = static_cast<const btCompoundShape*>(shape);
        bool exact = true;
        for (int i = 0; i < compound->getNumChildShapes() && exact; ++i)
            exact = Distance(*compound->getChildShape(i), btTransform::getIdentity(), c, d);
        if (!exact) {
            throughBullet(o);
            continue;
        }
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            Distance(*compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), c, d);
            if (d - radius <= kTouch)
                if (Collider* col = ColliderOf(NodeOf(o), i)) out.push_back(col);
        }
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->serial_ < b->serial_; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace ink
