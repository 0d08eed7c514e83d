// A rigid body: makes its object's colliders move under physics (dynamic) or under
// the game's position moves (kinematic). Fields may be changed at run time; the
// world applies them before the next step.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace ink {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Per-axis locks (world axes) of the body's motion.
struct AxisLock {
    bool x = false, y = false, z = false;
    static void Describe(auto& t) {
        t.field("x", &AxisLock::x);
        t.field("y", &AxisLock::y);
        t.field("z", &AxisLock::z);
    }
    bool operator==(const AxisLock&) const = default;
};

struct BodyState;

class Rigidbody : public Component {
    INK_COMPONENT(Rigidbody, Component)
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    AxisLock freezePosition;
    AxisLock freezeRotation;

    static void Describe(auto& t) {
        t.field("mass", &Rigidbody::mass);
        t.field("drag", &Rigidbody::drag);
        t.field("angularDrag", &Rigidbody::angularDrag);
        t.field("useGravity", &Rigidbody::useGravity);
        t.field("isKinematic", &Rigidbody::isKinematic);
        t.field("freezePosition", &Rigidbody::freezePosition);
        t.field("freezeRotation", &Rigidbody::freezeRotation);
    }
    std::string Validate() const override;

    ~Rigidbody() override;
    void OnEnable() override;
    void OnDisable() override;

    // Linear velocity; a kinematic body reports the velocity of its last move.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 w);
    void SetKinematic(bool on) { isKinematic = on; }
    void SetUseGravity(bool on) { useGravity = on; }
    void FreezeRotation(bool on) { freezeRotation = {on, on, on}; }

    // Carried to the target during the next physics step (the last call wins).
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);
    // Applied at the next physics step; forces last that one step.
    void AddForce(Vec3 v, ForceMode mode = ForceMode::Force);

    // Where the physics has the body (the object's transform when not simulated).
    Vec3 position() const;
    Quat rotation() const;

    // Internal: the world's record of this body.
    BodyState* state_ = nullptr;
    // Queued until the next step.
    Vec3 pendingForce_, pendingDeltaV_;
    bool hasMoveTarget_ = false, hasRotateTarget_ = false;
    Vec3 moveTarget_;
    Quat rotateTarget_;
    Vec3 velocity_, angularVelocity_;  // when not in the world
};

}  // namespace ink

INK_ENUM_NAMES(ink::ForceMode, Force, Acceleration, Impulse, VelocityChange);
