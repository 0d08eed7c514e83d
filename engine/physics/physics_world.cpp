/*
 * Keeps a Bullet world in step with the scene's bodies and colliders, and turns new contacts into
 * events. Registration and changed settings mark objects dirty; Flush rebuilds their Bullet
 * objects from scratch, while dropped ones wait in a leaving list and go as a batch. A physics
 * step takes in changes and moved transforms, syncs joints, applies queued motion, simulates,
 * writes poses back and collects pairs, whose events wait for OnAfterFixedHooks. Recorded
 * Transform versions tell the game's moves from the ones WriteBack made itself.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/world_impl.h"

namespace ink {

using namespace physics_detail;

PhysicsWorld::Impl::Impl() {
    // One query object and sphere serve the overlap queries that go through Bullet, which resize
    // and place them instead of making new ones.
    queryObject.setCollisionShape(&querySphere);
    world.getDispatchInfo().m_allowedCcdPenetration = 0.0001f;
}

PhysicsWorld::Impl::~Impl() {
    // Components outlive nothing here in normal teardown; detach what is left.
    for (auto* j : joints) {
        // Constraints go first because they refer to the bodies removed below.
        RemoveConstraint(*j->state_);
        delete j->state_;
        j->state_ = nullptr;
    }
    // Copied out because removing objects changes the world's own array.
    std::vector<btCollisionObject*> all;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) all.push_back(world.getCollisionObjectArray()[i]);
    RemoveAll(all);
    for (auto* c : colliders)
        if (c) { delete c->state_; c->state_ = nullptr; }
    // Bodies that left with their scene may already be destroyed, so their entries must go before
    // the list is dereferenced.
    SweepBodies();
    for (auto* b : bodies) { delete b->state_; b->state_ = nullptr; }
}

// Asks for state_ as well, so a Rigidbody that is not registered does not claim its object's
// colliders.
Rigidbody* PhysicsWorld::Impl::OwnBody(const Object& o) {
    for (auto& c : o.components())
        if (Rigidbody* b = Object::As<Rigidbody>(c.get()); b && !b->destroyed() && b->state_) return b;
    return nullptr;
}

// The nearest body on the object itself or above it. Rebuild puts only an object's own colliders
// into its body, so a child's collider stays a separate Bullet object and merely names this body
// as its owner.
Rigidbody* PhysicsWorld::Impl::OwnerOf(const Object& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (Rigidbody* b = OwnBody(t->object())) return b;
    return nullptr;
}

// The whole subtree is marked because colliders further down store the owner found by OwnerOf,
// which changes when a body appears or goes above them.
void PhysicsWorld::Impl::MarkTree(Object& o) {
    dirty.emplace_back(&o);
    for (auto* c : o.transform().children()) MarkTree(c->object());
}

void PhysicsWorld::Impl::RemoveAll(const std::vector<btCollisionObject*>& objects) {
    if (objects.empty()) return;
    leavingProxies.clear();
    for (auto* o : objects)
        if (o->getBroadphaseHandle()) leavingProxies.push_back(o->getBroadphaseHandle());
    // Sorted so that Leaving can look up both proxies of a pair by binary search.
    std::sort(leavingProxies.begin(), leavingProxies.end());
    struct Leaving : btOverlapCallback {
        const std::vector<btBroadphaseProxy*>& proxies;
        explicit Leaving(const std::vector<btBroadphaseProxy*>& p) : proxies(p) {}
        bool has(btBroadphaseProxy* p) const { return std::binary_search(proxies.begin(), proxies.end(), p); }
        bool processOverlap(btBroadphasePair& pair) override { return has(pair.m_pProxy0) || has(pair.m_pProxy1); }
    } cb(leavingProxies);
    // A true answer from processOverlap drops the pair, so one walk clears the pairs of the whole
    // batch. Bullet searches the pair cache again for each object removed below, and then has that
    // much less to go through.
    if (!leavingProxies.empty()) world.getPairCache()->processAllOverlappingPairs(&cb, &dispatcher);
    for (auto* o : objects) {
        if (auto* body = btRigidBody::upcast(o))
            world.removeRigidBody(body);
        else
            world.removeCollisionObject(o);
    }
}

// Takes over ownership but leaves the object in the world until FinishLeaving, so it must not be
// freed here. Without a user pointer it no longer leads back to a deleted record.
void PhysicsWorld::Impl::Leave(std::unique_ptr<btCollisionObject> o) {
    o->setUserPointer(nullptr);  // its records are gone or going
    leaving.push_back(std::move(o));
}

// Objects leave the world, then are freed, and their shapes go last, because an object points at
// its shape without owning it.
void PhysicsWorld::Impl::FinishLeaving() {
    if (leaving.empty() && leavingShapes.empty()) return;
    std::vector<btCollisionObject*> list;
    list.reserve(leaving.size());
    for (auto& o : leaving) list.push_back(o.get());
    RemoveAll(list);
    leaving.clear();
    leavingShapes.clear();
}

// Does nothing for a collider that is part of a body: it has no object of its own, and DropBody
// takes its shape.
void PhysicsWorld::Impl::RemoveStandalone(ColliderState& s) {
    if (s.object) {
        Leave(std::move(s.object));
        if (s.shape) leavingShapes.push_back(std::move(s.shape));
    }
}

// Undoes the body half of Rebuild. The colliders stay registered but belong to no body until their
// object is rebuilt, so callers outside Rebuild mark it dirty.
void PhysicsWorld::Impl::DropBody(BodyState& b) {
    if (b.body) {
        DetachJoints(b.body.get());
        // Rebuild gives these velocities to the replacement body, so changing the mass of a
        // falling body does not stop it.
        if (!b.kinematic) {
            b.rb->velocity_ = In(b.body->getLinearVelocity());
            b.rb->angularVelocity_ = In(b.body->getAngularVelocity());
        }
        Leave(std::move(b.body));
    }
    if (b.compound) leavingShapes.push_back(std::move(b.compound));
    for (auto* c : b.parts)
        if (c->state_) {
            // The shape may still be in use by the compound, which is itself waiting to leave, so
            // it waits too.
            c->state_->body = nullptr;
            if (c->state_->shape) leavingShapes.push_back(std::move(c->state_->shape));
        }
    b.parts.clear();
}

void PhysicsWorld::Impl::Flush() {
    FinishLeaving();
    if (dirty.empty()) return;
    // Each marked object once, in the order first marked (Bullet's order of objects
    // follows, and with it the solver's); rebuilding may mark more for the next flush.
    flushed.clear();
    for (auto& w : dirty)
        if (Object* o = w.get()) flushed.push_back({o, flushed.size()});
    // Emptied before the rebuilds, so that marks made during them are not lost.
    dirty.clear();
    auto byObject = [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; };
    // Marks A, B, A are numbered 0, 1, 2. Sorting by object and then number puts A's 0 before its
    // 2, unique keeps the 0, and the sort below restores the order A, B.
    std::sort(flushed.begin(), flushed.end(), byObject);
    flushed.erase(std::unique(flushed.begin(), flushed.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                  flushed.end());
    std::sort(flushed.begin(), flushed.end(), [](auto& a, auto& b) { return a.second < b.second; });
    for (size_t i = 0; i < flushed.size(); ++i) Rebuild(*flushed[i].first);
    // Rebuild leaves the old objects in the world beside their replacements; they must go before a
    // step or query meets both.
    FinishLeaving();
}

// Closes the gaps Forget leaves, keeping the order. Each state's index moves along, since Forget
// uses it to find its slot: [A, null, C] becomes [A, C] and C's index goes from 2 to 1.
void PhysicsWorld::Impl::CompactColliders() {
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

void PhysicsWorld::Impl::AddStandalone(ColliderState& s) {
    // Recorded so that CarryMoved can tell when GroupOf answers differently and the object has to
    // be added again.
    s.group = GroupOf(s);
    world.addCollisionObject(s.object.get(), s.group, s.group == kStaticGroup ? kStaticMask : kAll);
}

// Remakes everything Bullet holds for one object. With a body, its solid colliders become children
// of one compound; triggers, and the colliders of an object without a body, each get a static
// object of their own.
void PhysicsWorld::Impl::Rebuild(Object& o) {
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
            // Contact response is switched off for a whole Bullet object, so a trigger cannot
            // share one with solid parts.
            if (c->isTrigger) continue;
            BuildShape(s, scale, true);
            // Scale goes into the shape and its offset, since the body's transform carries none: a
            // center of (0, 1, 0) at scale 2 sits at (0, 2, 0). Children and parts are added
            // together, so a child index is also an index into parts.
            b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(c->center * scale)), s.shape.get());
            s.body = &b;
            b.parts.push_back(c);
        }
        // The settings this body is built from, kept for NoticeChanges to compare with the
        // component's current ones.
        b.kinematic = rb->isKinematic;
        b.mass = rb->mass;
        b.gravity = rb->useGravity;
        b.drag = rb->drag;
        b.angularDrag = rb->angularDrag;
        b.freezePosition = rb->freezePosition;
        b.freezeRotation = rb->freezeRotation;
        b.scale = scale;
        // Bullet reads mass 0 as immovable, so a dynamic body never gets less than 1e-4.
        float mass = b.kinematic ? 0.0f : std::max(rb->mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        // An empty compound has no extent to compute inertia from. It stays zero, which Bullet
        // treats as a body that torque cannot turn.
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
        // A body without solid parts gets an empty mask: it still moves but collides with nothing.
        world.addRigidBody(&body, kGroup, b.parts.empty() ? 0 : kAll);
        // Has to follow addRigidBody, which gives a dynamic body the world's gravity.
        if (!b.gravity) {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        // Bullet multiplies motion by these factors, so freezing y alone gives (1, 0, 1).
        auto lock = [](const AxisLock& l) { return btVector3(l.x ? 0 : 1, l.y ? 0 : 1, l.z ? 0 : 1); };
        body.setLinearFactor(lock(b.freezePosition));
        body.setAngularFactor(lock(b.freezeRotation));
        if (!b.kinematic) {
            body.setLinearVelocity(Bt(rb->velocity_));
            body.setAngularVelocity(Bt(rb->angularVelocity_));
        }
        // Marks the current transform as already taken in, or CarryMoved would handle it as a
        // teleport.
        b.version = t.version();
    }
    for (auto* c : cols) {
        ColliderState& s = *c->state_;
        s.trigger = c->isTrigger;
        // Noted for a body's parts too, before they are skipped, because NoticeChanges compares
        // these for colliders of both sorts.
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
        // Having moved outlives a rebuild, so the collider is not put back among the still ones.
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

// The reset frees any shape still held here at once. Rebuild therefore first moves shapes in use
// to leavingShapes, through RemoveStandalone and DropBody.
void PhysicsWorld::Impl::BuildShape(ColliderState& s, Vec3 scale, bool inBody) {
    s.shape.reset(s.c->CreateShape(scale, inBody));
    s.shape->setUserPointer(&s);
    s.scale = scale;
}

// Finds changes by comparing components with the copies made when they were built, so fields can
// be set directly without telling the world. Scale is compared only after the transform's version
// has changed.
void PhysicsWorld::Impl::NoticeChanges() {
    SweepBodies();
    for (auto* rb : bodies) {
        BodyState& b = *rb->state_;
        if (b.kinematic != rb->isKinematic || b.mass != rb->mass || b.gravity != rb->useGravity ||
            b.drag != rb->drag || b.angularDrag != rb->angularDrag || !(b.freezePosition == rb->freezePosition) ||
            !(b.freezeRotation == rb->freezeRotation))
            dirty.emplace_back(&rb->object());
        else if (b.version != rb->transform().version() && !Near(Abs(rb->transform().lossyScale()), b.scale))
            dirty.emplace_back(&rb->object());
    }
    // Closing the gaps first lets the loop below dereference every entry.
    CompactColliders();
    for (auto* c : colliders) {
        ColliderState& s = *c->state_;
        // A part's scale is covered by its body above, so only standalone colliders check their
        // own.
        if (s.trigger != c->isTrigger || s.key != c->shapeKey()) dirty.emplace_back(&c->object());
        else if (s.object && s.version != c->transform().version() && !Near(c->worldScale(), s.scale))
            dirty.emplace_back(&c->object());
    }
    Flush();
}

// Takes transforms the game has moved into Bullet. A step runs it twice: before simulating, and
// after WriteBack for colliders whose parents the bodies have moved.
void PhysicsWorld::Impl::CarryMoved() {
    SweepBodies();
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
        // The new rotation is already set, and a sphere's bounds do not change with it, so no
        // further update is needed.
        if (turnedInPlace && !s.node.moved) continue;
        s.node.moved = true;
        if (s.group != GroupOf(s)) {  // now it may touch other static ones
            // Bullet fixes an object's group and mask when it is added, so changing them means
            // taking it out and adding it again.
            world.removeCollisionObject(s.object.get());
            AddStandalone(s);
        } else {
            world.updateSingleAabb(s.object.get());
        }
    }
    for (auto* rb : bodies) {
        BodyState& b = *rb->state_;
        uint64_t v = rb->transform().version();
        // WriteBack records the version after its own write, so a difference here means something
        // else moved the transform.
        if (!b.body || v == b.version) continue;
        b.version = v;
        btTransform x = Bt(rb->transform().position(), rb->transform().rotation());
        // A teleport, not a move: no velocity comes of it.
        b.body->setWorldTransform(x);
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms, so setting both gives none.
        b.body->setInterpolationWorldTransform(x);
        world.updateSingleAabb(b.body.get());
    }
}

// Turns the moves, forces and velocity changes queued on the components into Bullet state for the
// coming step, then clears them. A body not built yet keeps its queue.
void PhysicsWorld::Impl::ApplyQueued(float dt) {
    SweepBodies();
    for (auto* rb : bodies) {
        BodyState& b = *rb->state_;
        if (!b.body) continue;
        btRigidBody& body = *b.body;
        btTransform x = body.getWorldTransform();
        if (rb->hasRotateTarget_) x.setRotation(Bt(rb->rotateTarget_.Normalized()));
        b.moveVelocity = {};
        // WriteBack reads this to leave alone a kinematic body that was not asked to move.
        b.placedThisStep = b.kinematic && (rb->hasMoveTarget_ || rb->hasRotateTarget_);
        if (rb->hasMoveTarget_) {
            if (b.kinematic) {
                x.setOrigin(Bt(rb->moveTarget_));
            } else {
                // Carried by a velocity for this one step, on top of its own.
                b.moveVelocity = (rb->moveTarget_ - In(x.getOrigin())) / dt;
                // A target 0.1 away with dt 0.02 adds 5 units per second, which covers the
                // distance in this step unless something is in the way.
                body.setLinearVelocity(body.getLinearVelocity() + Bt(b.moveVelocity));
            }
        }
        // Unlike CarryMoved, this leaves the interpolation transform behind, so Bullet sees a
        // kinematic body's move as velocity and it can push what it meets.
        if (rb->hasMoveTarget_ || rb->hasRotateTarget_) body.setWorldTransform(x);
        rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
        if (!b.kinematic) {
            if (rb->pendingForce_.SqrMagnitude() > 0) body.applyCentralForce(Bt(rb->pendingForce_));
            // applyCentralForce applies the linear factor itself; a direct change of velocity has
            // to do it here, or a frozen axis would move.
            if (rb->pendingDeltaV_.SqrMagnitude() > 0)
                body.setLinearVelocity(body.getLinearVelocity() + Bt(rb->pendingDeltaV_) * body.getLinearFactor());
        }
        // Cleared for kinematic bodies as well, so that forces do not pile up and burst out once
        // one turns dynamic.
        rb->pendingForce_ = rb->pendingDeltaV_ = {};
    }
}

void PhysicsWorld::Impl::WriteBack() {
    SweepBodies();
    // Parents first: a parent's write moves its children, whose own writes then
    // put them back where their bodies are.
    auto& order = writeOrder;
    order.clear();
    // Sorted by depth, then by place in the list: std::sort needs no buffer, where
    // a stable sort would take one from the heap every step.
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Depth fills the high 32 bits and the place in the list the low ones: depth 2, place 0
        // sorts after depth 1, place 500.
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
        // Tiny differences are not written, so a resting body leaves its Transform alone.
        if (!Near(p, t.position()) || Quat::Angle(q, t.rotation()) > 1e-4f) t.SetPositionAndRotation(p, q);
        // Read after the write, so the next CarryMoved does not take it for the game's own move.
        b.version = t.version();
        b.reporting = false;
        if (b.moveVelocity.SqrMagnitude() > 0) {
            // The move does not linger as momentum: take back what is left of it
            // along its direction (nothing when a wall stopped it), but report it.
            Vec3 v = In(b.body->getLinearVelocity());
            float len = b.moveVelocity.Magnitude();
            Vec3 u = b.moveVelocity / len;
            // With a move of 5 along x and a velocity of 7, 5 is taken back and 2 remains. The
            // clamp never removes more than was added, and takes nothing from a body thrown
            // backwards.
            float along = std::clamp(Dot(v, u), 0.0f, len);
            b.body->setLinearVelocity(Bt(v - u * along));
            b.reporting = true;
            b.reported = v;
            b.moveVelocity = {};
        }
    }
}

// Compares this step's touching pairs with the last step's and queues an event for each new one.
// Lasting contacts queue nothing.
void PhysicsWorld::Impl::CollectPairs() {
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
            // Bullet also keeps points for shapes that are near but still apart; those beyond
            // kTouch do not count.
            if (pt.getDistance() > kTouch) continue;
            // The contact's index names a compound's child, so it is used only for a body; a
            // standalone collider passes -1.
            Collider* ca = ColliderOf(na, na->body ? pt.m_index0 : -1);
            Collider* cb = ColliderOf(nb, nb->body ? pt.m_index1 : -1);
            if (!ca || !cb) continue;
            bool trig = na->trigger || nb->trigger;
            // Smaller serial first, so serials 7 and 3 give (3, 7) whichever way round Bullet
            // lists them. The trigger flag is part of the key, so a pair that changes between
            // solid and trigger begins again.
            bool swap = ca->serial_ > cb->serial_;
            PairKey key{swap ? cb->serial_ : ca->serial_, swap ? ca->serial_ : cb->serial_, trig};
            // Added before the test for known pairs, or a lasting contact would drop out of
            // lastPairs and begin again every other step.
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
    // The list is now sorted and free of duplicates, as next step's binary search needs; the old
    // one keeps its room for reuse.
    lastPairs.swap(now);
    forgotten.clear();
}

PhysicsWorld::PhysicsWorld(Engine& e) : e_(e), impl_(std::make_unique<Impl>()) {
    order = -100;  // before other systems in each phase
    impl_->world.setGravity(Bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

// Returns the engine's physics world, adding one on first use; the engine owns it.
PhysicsWorld& PhysicsWorld::Of(Engine& e) {
    if (auto* w = e.GetSystem<PhysicsWorld>()) return *w;
    return *e.AddSystem(std::make_unique<PhysicsWorld>(e));
}

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->SweepBodies();
    gravity_ = g;
    impl_->world.setGravity(Bt(g));
    // Bodies without gravity are set back to zero. The component's current flag is read, so one
    // switched off since the last rebuild counts too.
    for (auto* rb : impl_->bodies)
        if (rb->state_->body && !rb->useGravity) rb->state_->body->setGravity(btVector3(0, 0, 0));
}

// Without a layer of that name every layer is hit. If it were layer 2, the mask would be ~4, or
// 0xFFFFFFFB.
uint32_t PhysicsWorld::defaultRaycastLayers() const {
    int ignore = e_.NameToLayer("Ignore Raycast");
    return ignore < 0 ? kAllLayers : ~(1u << ignore);
}

// Dropped objects leave first, so the caller does not meet ones whose records are gone.
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() const {
    impl_->FinishLeaving();
    return &impl_->world;
}
int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size() - impl_->holes); }
// Compacted first, so the list has no null entries. It is the live list, and registering or
// removing colliders changes it.
const std::vector<Collider*>& PhysicsWorld::colliders() const {
    impl_->Flush();
    impl_->CompactColliders();
    return impl_->colliders;
}

// Queries flush dirty objects but do not look for moved transforms or changed settings. Calling
// this lets them see such edits before the next step.
void PhysicsWorld::SyncTransforms() {
    impl_->NoticeChanges();
    impl_->CarryMoved();
}

void PhysicsWorld::MarkDirty(Object& o) { impl_->dirty.emplace_back(&o); }

void PhysicsWorld::Register(Collider* c) {
    if (c->state_) return;
    // The serial is given once and kept when the collider is disabled and enabled again, so pair
    // keys and query order stay stable.
    if (!c->serial_) c->serial_ = ++impl_->nextSerial;
    c->state_ = new ColliderState();
    c->state_->c = c;
    c->state_->index = impl_->colliders.size();
    impl_->colliders.push_back(c);
    impl_->dirty.emplace_back(&c->object());
}

void PhysicsWorld::Unregister(Collider* c) { Forget(c); }

// A collider inside a body takes the whole body down with it; marking the object has the body
// rebuilt from the colliders that remain.
void PhysicsWorld::Forget(Collider* c) {
    ColliderState* s = c->state_;
    if (!s) return;
    if (s->body) {
        impl_->DropBody(*s->body);
        impl_->dirty.emplace_back(&c->object());
    }
    impl_->RemoveStandalone(*s);
    // A gap instead of an erase keeps the indices of the others valid and spares moving them.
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
    // Also saves the velocities on the component, so a body that is registered again carries on
    // with them.
    impl_->DropBody(*s);
    delete s;
    b->state_ = nullptr;
    // One body among thousands leaving together is not searched for on its own.
    if (b->object().leavingWithScene()) impl_->leavingBodies.push_back(b);
    else std::erase(impl_->bodies, b);
    impl_->dirty.emplace_back(&b->object());
}

// Compares pointers without following them, since the bodies may already be destroyed. Code that
// walks the body list calls this first.
void PhysicsWorld::Impl::SweepBodies() {
    if (leavingBodies.empty()) return;
    std::sort(leavingBodies.begin(), leavingBodies.end());
    std::erase_if(bodies, [&](Rigidbody* b) { return std::binary_search(leavingBodies.begin(), leavingBodies.end(), b); });
    leavingBodies.clear();
}

void PhysicsWorld::OnSceneUnloaded() { impl_->SweepBodies(); }

// The order matters: NoticeChanges may replace bodies and drop their constraints, so joints are
// synced after it, and the constraints are in place before the step. A dt of zero is turned away
// because ApplyQueued divides by it.
void PhysicsWorld::OnPhysicsStep(float dt) {
    if (dt <= 0) return;
    Impl& m = *impl_;
    m.lastDt = dt;
    m.NoticeChanges();
    m.CarryMoved();
    m.SyncJoints();
    m.ApplyQueued(dt);
    // With 0 substeps Bullet advances by exactly dt in one step and does no time keeping of its
    // own.
    m.world.stepSimulation(dt, 0);
    m.WriteBack();
    m.CarryMoved();  // colliders riding on moved bodies, for the queries that follow
    m.CollectPairs();
}

void PhysicsWorld::OnAfterFixedHooks() {
    // Delivered from a kept second list, so both keep their room from step to step.
    auto& events = impl_->delivering;
    // Swapped out before delivery, so events queued while handlers run go to the other list and
    // wait for the next call.
    events.swap(impl_->events);
    impl_->events.clear();
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        // A handler of an earlier event may have destroyed either collider since the pair was
        // collected.
        if (!a || !b || a->destroyed() || b->destroyed()) continue;
        Object& oa = a->object();
        Object& ob = b->object();
        if (e.trigger) {
            Weak<Collider> wb = b, wa = a;
            // Checked again for each component, because one handler may destroy the other collider
            // before the next is told.
            Tell(oa, [&](Component& c) { if (wb) c.OnTriggerEnter(*wb.get()); });
            Tell(ob, [&](Component& c) { if (wa) c.OnTriggerEnter(*wa.get()); });
            continue;
        }
        // Each side gets the other's velocity relative to its own. With a moving at (3, 0, 0) and
        // b at rest, a is told (-3, 0, 0) and b (3, 0, 0); the normal is flipped likewise.
        Collision ca{b, b->attachedRigidbody(), &ob, e.point, e.normalOnB, e.velB - e.velA};
        Collision cb{a, a->attachedRigidbody(), &oa, e.point, -e.normalOnB, e.velA - e.velB};
        Tell(oa, [&](Component& c) { c.OnCollisionEnter(ca); });
        Tell(ob, [&](Component& c) { c.OnCollisionEnter(cb); });
    }
    events.clear();
}

// Sends a pointer press to the object of the nearest collider under it, so whatever lies behind
// hears nothing. Raycast cuts the infinite length down to kFarRay.
void PhysicsWorld::OnFrameBegin() {
    if (!e_.input.pressed || !e_.screenToRay) return;
    Ray r;
    if (!e_.screenToRay(e_.input.position, r)) return;
    RaycastHit hit;
    if (!Raycast(r.origin, r.direction, kInfinity, defaultRaycastLayers(), hit)) return;
    Tell(hit.collider->object(), [](Component& c) { c.OnPointerDown(); });
}

}  // namespace ink
