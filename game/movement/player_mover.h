// The player character's follower: steers and moves the character's rigid body toward
// the current path point in every physics step and feeds the walk animation.
#pragma once
#include <optional>

#include "game/movement/path_mover.h"

namespace ink {
class Rigidbody;
}

namespace inkway {

class PlayerMover : public PathMover {
    INK_COMPONENT(PlayerMover, PathMover)
public:
    bool isHoldHammer = false;
    bool isHoldDumbbell = false;
    float speed = 2;

    static void Describe(auto& t) {
        t.field("isHoldHammer", &PlayerMover::isHoldHammer);
        t.field("isHoldDumbbell", &PlayerMover::isHoldDumbbell);
        t.field("speed", &PlayerMover::speed);
    }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void MoveToTarget(ink::Vec3 target) override { m_target = target; }
    bool ShouldSetDestination() override;
    void MoveTo(ink::Vec3 target, ink::Vec3 dir, float time, std::function<void()> onDone) override;

    // The walk animation value (0 idle .. 1 run, 2 hammer, 3 dumbbell): as given this
    // frame, and as it would be computed now.
    float walkValue() const { return walkValue_; }
    float WalkValue() const;
    std::optional<ink::Vec3> target() const { return m_target; }

private:
    void UpdatePathing();
    void PlayerMove();

    ink::Weak<ink::Rigidbody> rigid;
    std::optional<ink::Vec3> m_target;
    float walkValue_ = 0;
};

}  // namespace inkway
