// Joints as Bullet constraints: made, kept and dropped to follow the bodies they join.
#include <algorithm>

#include "engine/physics/world_impl.h"

namespace ink {

using namespace physics_detail;

// The world keeps a bare pointer to the constraint, so it is taken out there before reset frees
// it. The rest pose lives in the Joint and survives, so a later SyncJoint can build the same joint
// again.
void PhysicsWorld::Impl::RemoveConstraint(JointState& s) {
    if (!s.c) return;
    world.removeConstraint(s.c.get());
    s.c.reset();
    s.a = s.b = nullptr;
}

// DropBody calls this before its body leaves, since a constraint refers straight to the bodies it
// was built with.
void PhysicsWorld::Impl::DetachJoints(const btRigidBody* body) {
    for (auto* j : joints)
        if (j->state_->c && (j->state_->a == body || j->state_->b == body)) RemoveConstraint(*j->state_);
}

void PhysicsWorld::Impl::SyncJoints() {
    for (auto* j : joints) SyncJoint(*j);
}

// A change in these settings makes SyncJoint rebuild the constraint around the same rest pose. The
// anchors and axes are absent because TakeRestPose works them into the frames: editing them has no
// effect until a new pose is taken.
std::array<float, 8> PhysicsWorld::Impl::KeyOf(const Joint& j) {
    return {float(j.kind), j.useLimits ? 1.0f : 0.0f, j.lowerLimit, j.upperLimit,
            j.swingLimit1, j.swingLimit2, j.twistLimit, j.enableCollision ? 1.0f : 0.0f};
}

void PhysicsWorld::Impl::SyncJoint(Joint& j) {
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
        // A joint posed against a body that has since gone does not get here: b stays null and the
        // joint lets go instead of being pinned to the world.
        b = &btTypedConstraint::getFixedBody();  // anchored in the world
    }
    // A pose taken against a body that has since gone or been replaced is stale.
    if (j.posed_ && (j.posedConnected_ ? (rb && j.posedWith_.get() != rb) : rb != nullptr)) j.posed_ = false;
    if (!a || !b || rb == ra) {
        RemoveConstraint(s);
        return;
    }
    // The frames are not part of the key, so a constraint built on the old ones has to be dropped
    // here.
    if (!j.posed_) {
        RemoveConstraint(s);
        TakeRestPose(j, *a, rb ? b : nullptr, rb);
    }
    // With neither side dynamic the solver has nothing to move, so the constraint goes but the
    // pose stays for later.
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

void PhysicsWorld::Impl::TakeRestPose(Joint& j, const btRigidBody& a, const btRigidBody* b, Rigidbody* rb) {
    const btTransform& pa = a.getWorldTransform();
    Transform& ta = j.transform();
    Vec3 x = j.axis.Normalized();
    if (x.SqrMagnitude() == 0) x = {1, 0, 0};
    Vec3 y = j.secondaryAxis - x * Dot(j.secondaryAxis, x);
    // A secondary axis parallel to the main one leaves nothing to orient by, so a perpendicular is
    // picked. Axis (0, -1, 0) with the default (0, 1, 0) leaves zero; x.y is beyond 0.9, so y
    // becomes (1, 0, 0) x (0, -1, 0) = (0, 0, -1).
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
    // The same world frame seen from the other side, so both frames coincide at rest and the joint
    // starts without error.
    btTransform frameB = b ? b->getWorldTransform().inverse() * worldFrame : worldFrame;
    if (!j.autoConfigureConnectedAnchor)
        frameB.setOrigin(b ? b->getWorldTransform().invXform(Bt(rb->transform().TransformPoint(j.connectedAnchor)))
                           : Bt(j.connectedAnchor));
    j.framePosA_ = In(frameA.getOrigin());
    j.frameRotA_ = In(frameA.getRotation());
    j.framePosB_ = In(frameB.getOrigin());
    j.frameRotB_ = In(frameB.getRotation());
    j.posed_ = true;
    // Kept apart from posedWith_, which when empty could not tell a joint fixed to the world from
    // one whose body has gone.
    j.posedConnected_ = rb != nullptr;
    j.posedWith_ = rb;
}

btTypedConstraint* PhysicsWorld::Impl::MakeConstraint(const Joint& j, btRigidBody& a, btRigidBody& b) {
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
    // A limit of 0 degrees becomes 0.01 radians, about 0.57 degrees.
    c->setLimit(std::max(j.swingLimit1 * kRad, kMinSpan), std::max(j.swingLimit2 * kRad, kMinSpan),
                std::max(j.twistLimit * kRad, kMinSpan));
    return c;
}

int PhysicsWorld::holdingJointCount() const { return impl_->world.getNumConstraints(); }
bool PhysicsWorld::IsHolding(const Joint& j) const { return j.state_ && j.state_->c; }

void PhysicsWorld::Register(Joint* j) {
    if (j->state_) return;
    j->state_ = new JointState();
    j->state_->j = j;
    impl_->joints.push_back(j);
}

// The constraint must leave the world before its state is deleted. The pose fields are untouched,
// so registering again resumes the old rest pose.
void PhysicsWorld::Unregister(Joint* j) {
    if (!j->state_) return;
    impl_->RemoveConstraint(*j->state_);
    delete j->state_;
    j->state_ = nullptr;
    std::erase(impl_->joints, j);
}

}  // namespace ink
