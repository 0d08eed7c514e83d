/*
 * Rejects a guard without its configuration record and copies the reach out of that record.
 */
#include "game/combat/guard.h"

#include "engine/physics/collider.h"

namespace inkway {

INK_TYPE(Guard)

std::string Guard::Validate() const {
    if (!enemyData) return "enemyData: a guard needs its configuration record (attack range and angle)";
    return {};
}

void Guard::TakeReach() {
    // Without a record the reach keeps its earlier values.
    if (!enemyData) return;
    attackRange = enemyData->attackRange;
    attackAngle = enemyData->attackAngle;
}

}  // namespace inkway
