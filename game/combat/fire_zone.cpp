/*
 * Fires the running character's gun from Update once the character, its state, the target and the
 * position have all passed their tests.
 */
#include "game/level/running_level.h"
#include "game/combat/fire_zone.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/boss.h"
#include "game/combat/character.h"
#include "game/combat/wall.h"
#include "game/elements/element_role.h"
#include "game/level/gameplay_manager.h"

namespace inkway {

INK_REGISTER(FireZone)
INKWAY_ROLE(FireZone, self) { return {ElementRole{ElementRole::Kind::Boss, "the boss's fire zone"}}; }

bool FireZone::Contains(ink::Vec3 p) const {
    // A point inside a collider is its own closest point, so a distance near zero means inside;
    // 1e-6 is squared, a tolerance of 0.001 units.
    auto* zone = GetComponent<ink::Collider>();
    if (!zone || !zone->enabled()) return false;
    return (zone->ClosestPoint(p) - p).SqrMagnitude() < 1e-6f;
}

bool FireZone::TargetStanding() const {
    ink::Object* t = target.get();
    if (!t || t->destroyed() || !t->activeInHierarchy()) return false;
    if (auto* boss = t->GetComponent<Boss>()) return boss->isAlive;
    if (auto* wall = t->GetComponent<Wall>()) return !wall->broken();
    return true;
}

void FireZone::Update() {
    Character* c = RunningPlayer(engine());
    if (!c || !c->Alive || c->playerState != PlayerState::Run) return;
    // TargetStanding goes first and rejects an empty target, which the aiming below relies on when
    // it dereferences `target`.
    if (!TargetStanding() || !Contains(c->transform().position())) return;
    if (ink::Object* muzzle = c->bulletDirection.get()) {
        ink::Vec3 to = target->transform().position() - muzzle->transform().position();
        to.y = 0;  // level shots: the target's chest is at the muzzle's height
        // An offset of (3, 4, 4) is flattened to (3, 0, 4) and becomes the direction (0.6, 0,
        // 0.8).
        muzzle->transform().SetForward(to.Normalized());
    }
    c->performShoot();
}

}  // namespace inkway
