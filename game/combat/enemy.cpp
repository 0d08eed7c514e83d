/*
 * Caches the guard's companions in Awake, then moves them or switches them off as a fight or an
 * ice blast demands. A pull and a freeze both clear alive_, and Freeze refuses a guard that is no
 * longer alive, so whichever comes first rules out a later freeze. The cone is called by method
 * name, which keeps its class out of this code. Blows are answered through the AnimatorController,
 * at once or when a short move ends.
 */
#include "game/combat/enemy.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/animator_controller.h"
#include "game/combat/character_effect.h"
#include "game/combat/range_attack_pool.h"
#include "game/elements/element_role.h"
#include "game/movement/enemy_mover.h"

namespace inkway {

INK_REGISTER(Enemy)
INKWAY_ROLE(Enemy, self) { return {ElementRole{ElementRole::Kind::Watcher, "guard"}}; }

namespace {
constexpr float kPullTime = 0.2f;
constexpr float kHurtMoveTime = 0.1f;
}  // namespace

ink::Component* FindComponentDeclaring(const ink::Object& o, const std::string& method) {
    for (auto& c : o.components())
        if (!c->destroyed() && c->typeInfo().Method(method)) return c.get();
    return nullptr;
}

void Enemy::Awake() {
    TakeReach();
    ink::Object& self = object();
    // An animator bound beforehand is kept; the search is only the fallback.
    if (!animator) animator = self.GetComponentInChildren<ink::Animator>(true);
    capsuleCollider = self.GetComponent<ink::CapsuleCollider>();
    rangeAttackPool_ = self.GetComponentInChildren<RangeAttackPool>(true);
    renderer_ = self.GetComponentInChildren<ink::SkinnedMeshRenderer>(true);
    enemyMover_ = self.GetComponent<EnemyMover>();
    animatorController_ = self.GetComponent<AnimatorController>();
    fieldOfView = FindComponentDeclaring(self, "HideVision");
    characterEffect_ = self.GetComponentInChildren<CharacterEffect>(true);
    // Must follow the cone lookup above, or the pool would be given an empty pointer.
    if (RangeAttackPool* pool = rangeAttackPool()) pool->fov = fieldOfView;
    alive_ = true;
    frozen_ = false;
}

void Enemy::OnTriggerEnter(ink::Collider& other) {
    if (other.object().CompareTag("Goal")) Freeze();
}

void Enemy::Freeze() {
    if (frozen_ || !alive_) return;
    frozen_ = true;
    alive_ = false;
    if (EnemyMover* m = enemyMover()) m->canMove = false;
    DecreaseEnemy();
    // Blind as well as hidden: the cone looks no more.
    if (ink::Component* c = cone()) c->SetEnabled(false);
    if (ink::Animator* a = animator.get()) a->SetEnabled(false);
    // Without a frozen material the guard is still stopped and blind, but keeps its normal look.
    if (materials.empty() || !materials[0]) return;
    // A body of many parts: the whole guard turns to ice, not one part.
    if (ink::SkinnedMeshRenderer* r = renderer()) r->SetSharedMaterial(materials[0].ptr);
    if (ink::Object* body = model.get())
        for (auto* r : body->GetComponentsInChildren<ink::SkinnedMeshRenderer>(true)) r->SetSharedMaterial(materials[0].ptr);
}

void Enemy::HideCone() {
    if (ink::Component* c = cone()) c->CallMethod("HideVision");
}

void Enemy::CharacterInTarget(ink::Vec3 pos, ink::Vec3 dir) {
    alive_ = false;
    HideCone();
    if (EnemyMover* m = enemyMover()) m->MoveTo(pos, dir, kPullTime, {});
}

void Enemy::GetDamage(int id) {
    DecreaseEnemy();
    if (AnimatorController* a = animatorController()) a->GetDamage(id);
}

// Unlike the overload above, this one leaves the body collider and the cone as they are. Without a
// mover nothing happens, not even the hurt reaction.
void Enemy::GetDamage(ink::Vec3 pos, ink::Vec3 dir, int id) {
    EnemyMover* m = enemyMover();
    if (!m) return;
    // The guard may be destroyed before the move ends, so the callback holds it weakly and then
    // does nothing.
    m->MoveTo(pos, dir, kHurtMoveTime, [w = ink::Weak<Enemy>(this), id] {
        if (w)
            if (AnimatorController* a = w->animatorController()) a->GetDamage(id);
    });
}

void Enemy::DecreaseEnemy() {
    if (ink::CapsuleCollider* c = capsuleCollider.get()) c->SetEnabled(false);
    HideCone();
}

void Enemy::Disappear() { object().SetActive(false); }

// Owning a RangeAttackPool is what makes a guard attack from range. Without an AnimatorController
// no attack starts and the result is 0.
int Enemy::SetAttack() {
    AnimatorController* a = animatorController();
    if (!a) return 0;
    return rangeAttackPool() ? a->SetRangeAttack() : a->SetAttack();
}

}  // namespace inkway
