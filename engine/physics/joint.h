// A joint: ties its object's rigid body to another body (or to a fixed point in the
// world when `connectedBody` is empty), the way a ragdoll's bones hang together.
//
//   { "type": "Joint", "kind": "ConeTwist", "connectedBody": "Guard/Model/Hips",
//     "anchor": [0, 0, 0], "axis": [0, -1, 0],
//     "swingLimit1": 60, "swingLimit2": 40, "twistLimit": 20 }
//
// Kinds: "ConeTwist" (a shoulder or neck: the body swings inside a cone around `axis`
// and twists about it), "Hinge" (an elbow or knee: turns about `axis` only, between
// `lowerLimit` and `upperLimit` when `useLimits`; positive angles turn this body about
// `axis` by the right-hand rule, relative to the connected body), "Point" (a ball joint, no limits)
// and "Fixed" (welded). Angles are degrees, `anchor` and the axes are in the object's
// local space; `secondaryAxis` orients the cone's first swing (it turns about the
// direction perpendicular to both axes) and the hinge's zero angle.
//
// The rest pose is the two bodies' pose when the joint is first built: the first
// physics step after it is enabled with both bodies present. The joint keeps that pose
// while its bodies are switched between kinematic and dynamic, disabled and enabled
// again; it holds only while both bodies are in the world and one of them is dynamic.
// Bodies joined together do not collide with each other unless `enableCollision`.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"

namespace ink {

enum class JointKind { ConeTwist, Hinge, Point, Fixed };

struct JointState;

class Joint : public Component {
    INK_COMPONENT(Joint, Component)
public:
    JointKind kind = JointKind::ConeTwist;
    Weak<Rigidbody> connectedBody;
    Vec3 anchor;
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    // When false, `connectedAnchor` (the connected body's local space) places the
    // joint on the other side; otherwise it is wherever `anchor` is at the rest pose.
    bool autoConfigureConnectedAnchor = true;
    Vec3 connectedAnchor;
    bool useLimits = true;
    float lowerLimit = -90;
    float upperLimit = 90;
    float swingLimit1 = 45;
    float swingLimit2 = 45;
    float twistLimit = 30;
    bool enableCollision = false;

    static void Describe(auto& t) {
        t.field("kind", &Joint::kind);
        t.field("connectedBody", &Joint::connectedBody);
        t.field("anchor", &Joint::anchor);
        t.field("axis", &Joint::axis);
        t.field("secondaryAxis", &Joint::secondaryAxis);
        t.field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
        t.field("connectedAnchor", &Joint::connectedAnchor);
        t.field("useLimits", &Joint::useLimits);
        t.field("lowerLimit", &Joint::lowerLimit);
        t.field("upperLimit", &Joint::upperLimit);
        t.field("swingLimit1", &Joint::swingLimit1);
        t.field("swingLimit2", &Joint::swingLimit2);
        t.field("twistLimit", &Joint::twistLimit);
        t.field("enableCollision", &Joint::enableCollision);
    }
    std::string Validate() const override;

    ~Joint() override;
    void OnEnable() override;
    void OnDisable() override;

    // The body this joint moves: the one on its own object.
    Rigidbody* body() const;
    // Whether the joint currently holds its bodies together in the world.
    bool holding() const;
    // Where the anchor is in the world on each side (the same point while it holds).
    Vec3 anchorWorld() const;
    Vec3 connectedAnchorWorld() const;
    // Forget the rest pose: the next build takes the bodies' pose as it is then.
    void ResetRestPose();

    // Internal: the world's record of this joint, and the rest pose once taken: the
    // joint's frame in each body's space (in the world's when there is no other body).
    JointState* state_ = nullptr;
    bool posed_ = false;
    bool posedConnected_ = false;  // the rest pose was taken against connectedBody
    Weak<Rigidbody> posedWith_;
    Vec3 framePosA_, framePosB_;
    Quat frameRotA_, frameRotB_;
};

}  // namespace ink

INK_ENUM_NAMES(ink::JointKind, ConeTwist, Hinge, Point, Fixed);
