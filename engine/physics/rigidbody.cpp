/*
 * Keeps a body's calls working whether or not it is simulated. With a Bullet body behind state_,
 * getters read from it; otherwise they fall back to the stored velocities or the object's
 * transform. Moves and forces are only queued here, so position() does not change right after
 * MovePosition().
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/world_impl.h"

namespace ink {

using namespace physics_detail;

INK_REGISTER(Rigidbody)

std::string Rigidbody::Validate() const {
    // Written as a negation so that NaN is rejected too.
    if (!(mass > 0)) return "mass: must be positive (got " + std::to_string(mass) + ")";
    if (drag < 0) return "drag: must not be negative";
    if (angularDrag < 0) return "angularDrag: must not be negative";
    return {};
}

Rigidbody::~Rigidbody() {
    // Looked up with GetSystem because Of would create a world just to forget this body.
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
    // Otherwise velocity() would keep answering with the reported value.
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
    // The floor keeps the impulse division finite if mass is zeroed at run time. With mass 2, an
    // Impulse of 6 queues a velocity change of 3, and an Acceleration of 3 queues a force of 6.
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
