/*
 * Supplies GuardCone with the EnemyMelee on the same object and leaves the rest of the search
 * cycle to the base class.
 */
#include "game/vision/field_of_view_melee_enemy.h"

#include "game/combat/enemy_melee.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(FieldOfViewMeleeEnemy)
INKWAY_ROLE(FieldOfViewMeleeEnemy, self) { return {ElementRole{ElementRole::Kind::Watcher, "melee guard's cone"}}; }

Guard* FieldOfViewMeleeEnemy::FindGuard() {
    // GuardCone::Start calls this, so the public field is empty until then. With no EnemyMelee the
    // result is null and sightings cause no reaction.
    enemy = GetComponent<EnemyMelee>();
    return enemy.get();
}

}  // namespace inkway
