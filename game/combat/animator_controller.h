// The animation front end shared by the player character and the guards: turns game
// events into parameters of the model's animation state machine (ink::Animator),
// reports whether the current state allows walking, shows the carried hammer or
// dumbbell, plays the end-of-level animation once, and goes limp (ragdoll) on death.
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class BodyPath;

class AnimatorController : public ink::Component {
    INK_COMPONENT(AnimatorController, ink::Component)
private:
    ink::Weak<ink::Object> hammer;
    ink::Weak<ink::Object> dumbbell;

public:
    ink::Weak<ink::Animator> animator;
    std::vector<ink::Weak<BodyPath>> bodyPaths;

    static void Describe(auto& t) {
        t.field("hammer", &AnimatorController::hammer);
        t.field("dumbbell", &AnimatorController::dumbbell);
        t.field("animator", &AnimatorController::animator);
        t.method("SetAttack", &AnimatorController::SetAttackVoid);
        t.method("SetRangeAttack", &AnimatorController::SetRangeAttackVoid);
        t.method("SetFirstPoop", &AnimatorController::SetFirstPoop);
        t.method("SetPoop", &AnimatorController::SetPoop);
        t.method("SetFly", &AnimatorController::SetFly);
        t.method("SetStomp", &AnimatorController::SetStomp);
        t.method("GetDamage", &AnimatorController::GetDamage);
        t.method("OnDeath", &AnimatorController::OnDeath);
        t.method("SetDeathAll", &AnimatorController::SetDeathAll);
    }

    // The current base-layer state carries the tag "Movement" (refreshed every frame).
    bool InMovementState() const { return inMovementState_; }
    bool ended() const { return ended_; }
    ink::Object* hammerObject() const { return hammer.get(); }
    ink::Object* dumbbellObject() const { return dumbbell.get(); }

    void Awake() override;
    void Update() override;

    // "Speed" toward `speed`; 2 shows the hammer, 3 the dumbbell, anything else hides both.
    void UpdateSpeed(float speed);
    int SetAttack();
    int SetRangeAttack();
    void SetFirstPoop();
    void SetPoop();
    void SetFly();
    void SetStomp();
    void GetDamage(int id);
    // Victory or defeat, once per level.
    void SetEndgame(bool win);
    // Ragdoll: the animator stops driving the pose and the bones turn physical.
    void OnDeath();
    void SetDeathAll() {}

private:
    void SetAttackVoid() { SetAttack(); }
    void SetRangeAttackVoid() { SetRangeAttack(); }
    void Refresh();

    bool inMovementState_ = false;
    bool ended_ = false;
};

}  // namespace inkway
