// A stand-alone melee guard watched over by its own cone (FieldOfViewMeleeEnemy): turns
// the cone's EnemyState into animation parameters and dies by what touches it: shot
// (a "Bullet"), crushed (a "Hammer") or frozen (a "Goal" ice blast, shattering 2 s on).
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/physics/collider.h"
#include "game/combat/enemy_state.h"
#include "game/core/config.h"


namespace inkway {

class Character;

class EnemyMelee : public ink::Component {
    INK_COMPONENT(EnemyMelee, ink::Component)
public:
    ink::Weak<ink::SkinnedMeshRenderer> renderer;
    // 0: the frozen look, 1: the shot look.
    std::vector<ink::AssetRef<ink::Material>> materials;
    ink::Weak<ink::Object> model;     // the intact body
    ink::Weak<ink::Object> shatters;  // the broken pieces

private:
    ink::AssetRef<CharacterData> enemyData;
    ink::Weak<ink::Animator> animator;
    ink::Weak<ink::CapsuleCollider> capsuleCollider;

public:
    ink::Weak<ink::CapsuleCollider> weaponCollider;
    ink::Weak<ink::Object> weapon;
    EnemyState enemyState = EnemyState::Idle;

private:
    ink::Weak<ink::Object> FOV;  // shows the cone
    ink::Weak<Character> character;
    // The cone component on the guard's own object, found by its type name on the
    // first frame.
    ink::Weak<ink::Component> fieldOfViewMeleeEnemy;

public:
    float attackRange = 0;
    float attackAngle = 0;
    float health = 1;
    bool isAlive = false;
    float waitTime = 0;  // carried

private:
    float currentTime = 0;  // carried
    bool shot = false;      // carried

public:
    static void Describe(auto& t) {
        t.field("materials", &EnemyMelee::materials);
        t.field("model", &EnemyMelee::model);
        t.field("shatters", &EnemyMelee::shatters);
        t.field("enemyData", &EnemyMelee::enemyData);
        t.field("weaponCollider", &EnemyMelee::weaponCollider);
        t.field("weapon", &EnemyMelee::weapon);
        t.field("enemyState", &EnemyMelee::enemyState);
        t.field("FOV", &EnemyMelee::FOV);
        t.field("waitTime", &EnemyMelee::waitTime);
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
