// The boss: a stationary enemy that keeps facing the character and fires fans of seven
// shots from its muzzle every waitTime seconds until bullets have taken its health.
// A fallen boss plays its death and stops firing, but still turns to watch.
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/combat/enemy_state.h"
#include "game/core/pooler.h"

namespace ink {
class Animator;
class CapsuleCollider;
}  // namespace ink

namespace inkway {

class Character;

// The fan: seven shots 3 degrees apart about the boss's up axis, centred on the muzzle.
inline constexpr float kBossVolleyAngles[] = {-9, -6, -3, 0, 3, 6, 9};

class Boss : public ink::Component {
    INK_COMPONENT(Boss, ink::Component)
private:
    ink::Weak<ink::Animator> animator;
    ink::Weak<ink::CapsuleCollider> capsuleCollider;

public:
    EnemyState enemyState = EnemyState::Idle;  // carried

private:
    ink::Weak<ink::Object> player;
    ink::Weak<Character> character;

public:
    float currentHealth = 0;
    float maxHealth = 0;
    float waitTime = 0;  // seconds between volleys

private:
    float currentTime = 0;
    bool shot = false;

public:
    bool isAlive = false;

private:
    ink::Weak<ink::Object> bullet;  // carried
    ink::Weak<ink::Object> bulletDirection;
    ink::Weak<Pooler> bulletPool;
    std::vector<ink::Weak<ink::Object>> h;  // carried

public:
    static void Describe(auto& t) {
        t.field("enemyState", &Boss::enemyState);
        t.field("maxHealth", &Boss::maxHealth);
        t.field("waitTime", &Boss::waitTime);
        t.field("bullet", &Boss::bullet);
        t.field("bulletDirection", &Boss::bulletDirection);
        t.field("bulletPool", &Boss::bulletPool);
        t.field("h", &Boss::h);
        t.method("performShoot", &Boss::performShoot);
        t.method("Shoot", &Boss::Shoot);
        t.method("Disappear", &Boss::Disappear);
        t.method("DecreaseEnemy", &Boss::DecreaseEnemy);
    }
    std::string Validate() const override;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(ink::Collider& other) override;

    void performShoot();
    void Shoot();
    void TakeDamage(float amount);
    void Disappear();
    void DecreaseEnemy();

    ink::Object* muzzle() const { return bulletDirection.get(); }

private:
    void FacePlayer();
};

}  // namespace inkway
