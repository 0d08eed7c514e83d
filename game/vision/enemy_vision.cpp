/*
 * Catches the character a guard sees and carries the catch through to the kill. TrackTarget reacts
 * once per target and splits by IsRangeAttack: a thrower turns and holds the character in place, a
 * melee guard has it placed in front of him. The death comes later, through the event hooks:
 * GetDamageEvent lands the blow, for a thrower only after OnRangeAttackEvent has released the
 * throw. character_ links these steps, and while it is empty the damage and throw events do
 * nothing.
 */
#include "game/vision/enemy_vision.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/combat/animator_controller.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/combat/range_attack_pool.h"
#include "game/core/util.h"
#include "game/elements/element_role.h"
#include "game/movement/enemy_mover.h"
#include "game/movement/path_mover.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(EnemyVision)
INKWAY_ROLE(EnemyVision, self) { return {ElementRole{ElementRole::Kind::Watcher, "guard's cone"}}; }

void EnemyVision::Start() {
    enemy_ = GetComponent<Enemy>();
    // The base set-up finds the thrower, without which IsRangeAttack stays false and the guard
    // acts as a melee one.
    FieldOfViewPlayer::Start();
}

void EnemyVision::TrackTarget(ink::Transform& target) {
    // The search reports the character again on every frame it is in sight; without this test the
    // attack would restart each time.
    if (Tracks(target.object())) return;
    Character* c = target.object().GetComponent<Character>();
    if (!c) return;  // not recorded: the next search looks at it again
    character_ = c;
    visibleTargets.emplace_back(&target.object());
    ShowAlert();
    if (EffectManager* fx = EffectManager::Instance()) fx->PlayTargetSound();
    Enemy* e = enemy_.get();
    if (IsRangeAttack()) {
        if (e && e->animatorController()) e->animatorController()->SetRangeAttack();
        // The height is dropped so the guard turns only level. From (0, 0, 0) to a character at
        // (3, 1, 4) this gives (0.6, 0, 0.8), and the character is passed the opposite direction,
        // toward the guard.
        ink::Vec3 d = ViewCone::Normalize(Util::SetY(c->transform().position() - transform().position(), 0));
        // The destination is the guard's own position, so he turns without walking.
        if (e && e->enemyMover()) e->enemyMover()->MoveTo(transform().position(), d, 0.1f, {});
        c->CharacterInTarget(c->transform().position(), -d);
        return;
    }
    // The id of the attack chosen by the animator also selects the offsets below, so place and
    // facing belong to the same attack. Without an animator it is 0.
    int id = e && e->animatorController() ? e->animatorController()->SetAttack() : 0;
    if (e && e->enemyMover()) e->enemyMover()->MoveTo(transform().position(), transform().forward(), 0.1f, {});
    c->CharacterInTarget(GetPositionWithOffset(id), GetDirectionWithOffset(id));
    // Only the melee path switches the collider off; the ranged branch has returned by now and
    // leaves it on.
    if (auto* col = c->playerCollider()) col->SetEnabled(false);
    engine().log.Trace("LOSE");
}

void EnemyVision::GetDamageEvent(int id) {
    (void)id;
    if (!character_) return;
    // A ranged guard kills with the landing of its throw, which reports here through
    // the thrower; a damage event before the release does nothing.
    if (IsRangeAttack() && !thrown_) return;
    LandBlow();
}

void EnemyVision::LandBlow() {
    Character* c = character_.get();
    if (!c) return;
    engine().log.Trace("LOSE");
    if (EffectManager* fx = EffectManager::Instance()) fx->PlayVoiceTargetSound();
    c->playerState = PlayerState::Die;
    c->ChangePlayerState();
    // The optional camera comes on only after the Die state has been applied.
    if (ink::Object* cam = jumpscareCam.get()) cam->SetActive(true);
}

void EnemyVision::OnDeathEvent() {
    if (Enemy* e = enemy_.get())
        if (e->animatorController()) e->animatorController()->OnDeath();
}

void EnemyVision::OnRangeAttackEvent() {
    Character* c = character_.get();
    if (!IsRangeAttack() || !c) return;
    // Set before the throw, so that a landing reported from within Throw would already count.
    thrown_ = true;
    // The aim is taken at the moment of release, two units above the character's position. The
    // pool cannot be null here, as IsRangeAttack has just tested it.
    rangeAttackPool()->Throw(c->transform().position() + ink::Vec3{0, 2, 0});
}

}  // namespace inkway
