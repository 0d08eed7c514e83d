/*
 * TrackTarget starts the character's attack and puts a newly seen guard on a waiting list;
 * GetDamageEvent later strikes everyone on it. The guard also stays in visibleTargets after the
 * blow, which keeps the search from catching it again.
 */
#include "game/vision/player_vision.h"

#include "game/combat/animator_controller.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/movement/path_mover.h"

namespace inkway {

INK_REGISTER(PlayerVision)

void PlayerVision::Start() {
    character_ = GetComponent<Character>();
    FieldOfViewPlayer::Start();
}

void PlayerVision::TrackTarget(ink::Transform& target) {
    if (Tracks(target.object())) return;
    Enemy* e = target.object().GetComponent<Enemy>();
    if (!e) return;
    Character* c = character_.get();
    if (c && c->animatorController()) c->animatorController()->SetAttack();
    // Entry 0 is used whatever attack was started, so guards share one offset from the character.
    e->CharacterInTarget(GetPositionWithOffset(0), GetDirectionWithOffset(0));
    if (c && c->pathMover()) c->pathMover()->MoveTo(transform().position(), transform().forward(), 0.1f, {});
    visibleTargets.emplace_back(&target.object());
    enemies.emplace_back(e);
}

void PlayerVision::GetDamageEvent(int id) {
    // The list is emptied before the blows land, so a blow that causes another event
    // cannot strike the same guard twice.
    std::vector<ink::Weak<Enemy>> struck;
    struck.swap(enemies);
    // A guard destroyed while waiting leaves an empty weak reference and is skipped.
    for (auto& e : struck)
        if (Enemy* guard = e.get()) guard->GetDamage(id);
}

void PlayerVision::OnDeathEvent() {
    if (Character* c = character_.get())
        if (c->animatorController()) c->animatorController()->OnDeath();
}

}  // namespace inkway
