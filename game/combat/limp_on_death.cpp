/*
 * Hands the clip's death event to the AnimatorController on the same object, if present.
 */
#include "game/combat/limp_on_death.h"

#include "game/combat/animator_controller.h"

namespace inkway {

INK_REGISTER(LimpOnDeath)

void LimpOnDeath::OnDeathEvent() {
    if (auto* ac = GetComponent<AnimatorController>()) ac->OnDeath();
}

}  // namespace inkway
