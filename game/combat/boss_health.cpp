/*
 * Reads the boss's state afresh in LateUpdate, so damage needs no notification here.
 */
#include "game/combat/boss_health.h"

#include "engine/scene/object.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(BossHealth)
INKWAY_NO_ROLE(BossHealth, "shows the boss's health")

void BossHealth::LateUpdate() {
    Boss* b = boss.get();
    if (!b) return;
    float left = b->isAlive ? b->currentHealth : 0;
    // Health 2.5 lights hearts 0, 1 and 2; a fallen boss counts as 0 and lights none.
    for (size_t i = 0; i < pips.size(); ++i)
        if (pips[i]) pips[i]->SetActive(left > float(i));
}

}  // namespace inkway
