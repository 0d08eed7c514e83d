// The stand-alone cone of an `EnemyMelee` (GuardCone). Unlike FieldOfView it never
// resets the guard to Idle: once it has seen the character, the guard stays fighting.
#pragma once
#include "game/vision/guard_cone.h"

namespace inkway {

class EnemyMelee;

class FieldOfViewMeleeEnemy : public GuardCone {
    INK_COMPONENT(FieldOfViewMeleeEnemy, GuardCone)
public:
    ink::Weak<EnemyMelee> enemy;  // the guard it watches for, from its first frame

protected:
    Guard* FindGuard() override;
};

}  // namespace inkway
