// A stand-alone melee guard watched over by its own cone (FieldOfViewMeleeEnemy): turns
// the cone's EnemyState into animation parameters and dies by what touches it: shot
// (a "Bullet"), crushed (a "Hammer") or frozen (a "Goal" ice blast, shattering 2 s on).
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/guard.h"

namespace inkway {

class Character;

// Its materials are 0: the frozen look, 1: the shot look.
class EnemyMelee : public Guard {
    INK_COMPONENT(EnemyMelee, Guard)
public:
    ink::Weak<ink::SkinnedMeshRenderer> renderer;

private:
    ink::Weak<ink::Animator> animator;

public:
    ink::Weak<ink::CapsuleCollider> weaponCollider;

private:
    ink::Weak<ink::Object> FOV;  // shows the cone
    ink::Weak<Character> character;
    // The cone component on the guard's own object, found by its type name on the
    // first frame.
    ink::Weak<ink::Component> fieldOfViewMeleeEnemy;

public:
    bool isAlive = false;

    static void Describe(auto& t) {
        t.field("weaponCollider", &EnemyMelee::weaponCollider);
        t.field("FOV", &EnemyMelee::FOV);
        t.method("enableWeapon", &EnemyMelee::enableWeapon);
        t.method("Disappear", &EnemyMelee::Disappear);
        t.method("DecreaseEnemy", &EnemyMelee::DecreaseEnemy);
    }
    std::string Validate() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(ink::Collider& other) override;

    void enableWeapon();
    void Disappear();
    void DecreaseEnemy();

    Character* characterInScene() const { return character.get(); }
    ink::Component* cone() const { return fieldOfViewMeleeEnemy.get(); }
    ink::Animator* animatorComponent() const { return animator.get(); }

private:
    void SetLook(size_t index);
    ink::Routine DestroyObjAfterTime();
};

// Where blood goes when `other` touches something at `from`: the point of the other
// object's first collider's box nearest to `from` (`from` itself without a collider).
ink::Vec3 ContactPoint(const ink::Collider& other, ink::Vec3 from);

}  // namespace inkway
