// A guard driven by the watchers: gathers its companions (cone, patrol mover,
// animation front end, thrower) and offers what a fight does to it: being pulled in
// front of the character, being struck, switching off as a fighter. An ice blast (a
// trigger tagged "Goal": the frozen bomb's burst) freezes it where it stands.
//
// The cone is the first component on the guard's own object that declares the
// method "HideVision" (the vision cone base does), so the guard and its cone only meet
// through declared methods and a plain component pointer.
#pragma once
#include <functional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/guard.h"

namespace inkway {

class AnimatorController;
class CharacterEffect;
class EnemyMover;
class RangeAttackPool;

// Its materials[0] is the frozen look and `model` the body; its weapon is carried for
// content: the watchers and its animation front end do the fighting.
class Enemy : public Guard {
    INK_COMPONENT(Enemy, Guard)
public:
    ink::Weak<ink::Animator> animator;

private:
    ink::Weak<ink::Component> fieldOfView;

public:
    static void Describe(auto& t) {
        t.field("animator", &Enemy::animator);
        // Bindable by clip events and other designer hooks.
        t.method("GetDamage", static_cast<void (Enemy::*)(int)>(&Enemy::GetDamage));
        t.method("DecreaseEnemy", &Enemy::DecreaseEnemy);
        t.method("Disappear", &Enemy::Disappear);
        t.method("SetAttack", &Enemy::SetAttackVoid);
    }
    // Companions found when the component is created.
    ink::SkinnedMeshRenderer* renderer() const { return renderer_.get(); }
    RangeAttackPool* rangeAttackPool() const { return rangeAttackPool_.get(); }
    EnemyMover* enemyMover() const { return enemyMover_.get(); }
    AnimatorController* animatorController() const { return animatorController_.get(); }
    CharacterEffect* characterEffect() const { return characterEffect_.get(); }
    // The guard's vision cone (null when the guard has none).
    ink::Component* cone() const { return fieldOfView.get(); }
    // Not yet pulled into a fight, nor frozen.
    bool Alive() const { return alive_; }
    bool frozen() const { return frozen_; }

    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;

    // Turned to ice: it no longer walks, looks or fights, and keeps its frozen look
    // (materials[0]) for the rest of the level.
    void Freeze();

    // Pulled into a fight: hides the cone and slides to `pos` facing `dir` over 0.2 s.
    void CharacterInTarget(ink::Vec3 pos, ink::Vec3 dir);
    // Struck by the character's blow.
    void GetDamage(int id);
    // Moves to `pos` facing `dir` over 0.1 s, then plays the hurt reaction.
    void GetDamage(ink::Vec3 pos, ink::Vec3 dir, int id);
    // Off as a fighter: body collider disabled, cone hidden.
    void DecreaseEnemy();
    void Disappear();
    // The ranged or the melee attack animation; returns its identifier.
    int SetAttack();

private:
    void SetAttackVoid() { SetAttack(); }
    void HideCone();

    ink::Weak<ink::SkinnedMeshRenderer> renderer_;
    ink::Weak<RangeAttackPool> rangeAttackPool_;
    ink::Weak<EnemyMover> enemyMover_;
    ink::Weak<AnimatorController> animatorController_;
    ink::Weak<CharacterEffect> characterEffect_;
    bool alive_ = true;
    bool frozen_ = false;
};

// The first component on `o` that declares `method` (a vision cone declares
// "HideVision" and "GetDamageEvent"); null when none does.
ink::Component* FindComponentDeclaring(const ink::Object& o, const std::string& method);

}  // namespace inkway
