/*
 * Runs the boss's fight frame by frame: Update turns it towards the player and, while it lives,
 * steps a volley timer that calls Shoot, which draws bullets from the pool and spreads them. Start
 * must run before the rest, since it fills the health and the weak pointers they read. Bullet
 * contacts lower the health until TakeDamage clears isAlive, and that flag is what ends the
 * firing.
 */
#include "game/combat/boss.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Boss)
INKWAY_ROLE(Boss, self) { return {ElementRole{ElementRole::Kind::Boss, "boss"}}; }

std::string Boss::Validate() const {
    if (maxHealth <= 0) return "maxHealth: must be more than 0";
    if (!bulletDirection) return "bulletDirection: the muzzle object is needed";
    if (!bulletPool) return "bulletPool: the pool the shots come from is needed";
    return {};
}

void Boss::Start() {
    player = engine().FindWithTag("Player");
    character = player ? player->GetComponent<Character>() : nullptr;
    animator = GetComponent<ink::Animator>();
    capsuleCollider = GetComponent<ink::CapsuleCollider>();
    isAlive = true;
    currentHealth = maxHealth;
}

void Boss::Update() {
    FacePlayer();
    if (isAlive) performShoot();
}

// Turns about the vertical only: the boss stays upright while the character flies
// up from the toilet at the end.
void Boss::FacePlayer() {
    if (!player || player->destroyed()) return;
    ink::Vec3 to = player->transform().position() - transform().position();
    to.y = 0;
    // With the player straight above or below, the flattened vector has no direction to normalize,
    // so the last facing is kept.
    if (to.SqrMagnitude() < 1e-8f) return;
    transform().SetForward(to.Normalized());
}

// The timer is exactly 0 only when a volley is due. With waitTime 2 and frames of 0.5 s, the first
// call fires, the fourth reaches 2 and resets to 0, and the fifth fires again.
void Boss::performShoot() {
    if (currentTime == 0) Shoot();
    if (shot && currentTime < waitTime) currentTime += engine().time.deltaTime;
    if (currentTime >= waitTime) currentTime = 0;
}

void Boss::Shoot() {
    shot = true;
    if (EffectManager* fx = EffectManager::Instance()) fx->SpawnFireBulletSound();
    Pooler* pool = bulletPool.get();
    ink::Object* muzzle = bulletDirection.get();
    if (!pool || !muzzle) return;
    ink::Vec3 up = transform().up();
    ink::Vec3 from = muzzle->transform().position();
    ink::Quat aim = muzzle->transform().rotation();
    for (float angle : kBossVolleyAngles) {
        ink::Object* shotObj = pool->GetObject();
        if (!shotObj) return;  // a pool that may not grow runs dry mid-fan
        shotObj->transform().SetPosition(from);
        // The fan angle multiplies from the left, so it turns the muzzle's aim about the boss's up
        // axis; angle 0 keeps that aim.
        shotObj->transform().SetRotation(ink::Quat::AngleAxis(angle, up) * aim);
        shotObj->SetActive(true);
    }
}

void Boss::OnTriggerEnter(ink::Collider& other) {
    if (other.object().CompareTag("Bullet")) TakeDamage(1);
}

void Boss::TakeDamage(float amount) {
    currentHealth -= amount;
    // Exactly 0 is fatal: with maxHealth 3, the third bullet gets past this line.
    if (currentHealth > 0) return;
    if (auto* a = animator.get()) a->SetBool("IsAssassin", true);
    isAlive = false;
}

void Boss::Disappear() { object().SetActive(false); }

void Boss::DecreaseEnemy() {
    if (auto* c = capsuleCollider.get()) c->SetEnabled(false);
}

}  // namespace inkway
