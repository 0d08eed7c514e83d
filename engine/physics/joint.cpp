/*
 * Checks a joint's settings, registers it with the physics world while enabled, and reports where
 * its anchors are. The world builds the constraint and fills in the rest pose during a step. Until
 * then anchors come from the authored fields and transforms, afterwards from the stored frames and
 * the bodies' physics poses.
 */
#include "engine/physics/joint.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Joint)

namespace {

std::string Within(const char* field, float v, float lo, float hi) {
    if (v >= lo && v <= hi) return {};
    return std::string(field) + ": must be between " + std::to_string(int(lo)) + " and " + std::to_string(int(hi)) +
           " degrees (got " + std::to_string(v) + ")";
}

}  // namespace

std::string Joint::Validate() const {
    if (!object().GetComponent<Rigidbody>()) return "a joint needs a Rigidbody on its own object";
    if (connectedBody && &connectedBody->object() == &object())
        return "connectedBody: cannot be the joint's own body";
    if (axis.SqrMagnitude() == 0) return "axis: must not be zero";
    // Limits are checked only for the kinds that use them.
    if (kind == JointKind::Hinge && useLimits) {
        if (auto e = Within("lowerLimit", lowerLimit, -180, 180); !e.empty()) return e;
        if (auto e = Within("upperLimit", upperLimit, -180, 180); !e.empty()) return e;
        if (lowerLimit > upperLimit) return "lowerLimit: must not be above upperLimit";
    }
    if (kind == JointKind::ConeTwist) {
        if (auto e = Within("swingLimit1", swingLimit1, 0, 180); !e.empty()) return e;
        if (auto e = Within("swingLimit2", swingLimit2, 0, 180); !e.empty()) return e;
        if (auto e = Within("twistLimit", twistLimit, 0, 180); !e.empty()) return e;
    }
    return {};
}

Joint::~Joint() {
    if (state_)
        if (auto* w = engine().GetSystem<PhysicsWorld>()) w->Unregister(this);
}

void Joint::OnEnable() { PhysicsWorld::Of(engine()).Register(this); }

void Joint::OnDisable() {
    if (auto* w = engine().GetSystem<PhysicsWorld>()) w->Unregister(this);
}

Rigidbody* Joint::body() const { return object().GetComponent<Rigidbody>(); }

bool Joint::holding() const {
    // Being registered is not enough: the world keeps no constraint while a body is missing or
    // neither can move.
    if (!state_) return false;
    auto* w = engine().GetSystem<PhysicsWorld>();
    return w && w->IsHolding(*this);
}

Vec3 Joint::anchorWorld() const {
    if (!posed_) return transform().TransformPoint(anchor);
    Rigidbody* a = body();
    Vec3 p = a ? a->position() : transform().position();
    Quat q = a ? a->rotation() : transform().rotation();
    // The stored frame already includes the object's scale, so only rotation and position are
    // applied.
    return p + q * framePosA_;
}

Vec3 Joint::connectedAnchorWorld() const {
    Rigidbody* b = connectedBody.get();
    if (!posed_) {
        if (autoConfigureConnectedAnchor) return anchorWorld();
        // Without a connected body, connectedAnchor is already a world point.
        return b ? b->transform().TransformPoint(connectedAnchor) : connectedAnchor;
    }
    // A pose taken against the world keeps this frame in world space.
    if (!posedConnected_) return framePosB_;
    if (!b) return anchorWorld();
    return b->position() + b->rotation() * framePosB_;
}

// The next step drops any existing constraint and takes a new pose once both sides are present.
void Joint::ResetRestPose() { posed_ = false; }

}  // namespace ink
