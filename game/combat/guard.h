// What every guard is, whichever way it fights (Enemy, driven by the watchers and
// armed; EnemyMelee, stand-alone with its own cone): its looks, its configuration
// record and the reach taken from it, its weapon, its health and the state its cone
// writes. The two guards add how they fight and how they die.
#pragma once
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/combat/enemy_state.h"
#include "game/core/config.h"

namespace ink {
class CapsuleCollider;
}  // namespace ink

namespace inkway {

class Guard : public ink::Component {
    INK_COMPONENT(Guard, ink::Component)
public:
    std::vector<ink::AssetRef<ink::Material>> materials;
    ink::Weak<ink::Object> model;     // the intact body
    ink::Weak<ink::Object> shatters;  // the broken pieces

protected:
    ink::AssetRef<CharacterData> enemyData;
    ink::Weak<ink::CapsuleCollider> capsuleCollider;

public:
    ink::Weak<ink::Object> weapon;
    EnemyState enemyState = EnemyState::Idle;
    float attackRange = 0;
    float attackAngle = 0;
    float health = 1;
    float waitTime = 0;  // carried

protected:
    float currentTime = 0;  // carried
    bool shot = false;      // carried

public:
    // The fields both guards are authored with; each guard's Describe adds its own.
    static void Describe(auto& t) {
        t.field("materials", &Guard::materials);
        t.field("model", &Guard::model);
        t.field("shatters", &Guard::shatters);
        t.field("enemyData", &Guard::enemyData);
        t.field("weapon", &Guard::weapon);
        t.field("enemyState", &Guard::enemyState);
        t.field("waitTime", &Guard::waitTime);
    }
    std::string Validate() const override;

    ink::CapsuleCollider* bodyCollider() const { return capsuleCollider.get(); }

protected:
    // The reach from the configuration record, when there is one.
    void TakeReach();
};

}  // namespace inkway
