/*
 * Wears a wall down from maxHealth to its burst. Bullets touching it and direct callers both go
 * through TakeDamage, which updates the cracks before it tests for the break.
 */
#include "game/combat/wall.h"

#include "engine/physics/collider.h"
#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/combat/bullet.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Wall)
INKWAY_NO_ROLE(Wall, "a breakable wall: the shots that break it decide")

std::string Wall::Validate() const {
    if (maxHealth <= 0) return "maxHealth: must be more than 0";
    return {};
}

void Wall::Start() {
    currentHealth = maxHealth;
    ShowCracks();
}

void Wall::OnTriggerEnter(ink::Collider& other) {
    if (other.object().CompareTag("Bullet")) TakeDamage(1);
}

void Wall::TakeDamage(float amount) {
    currentHealth -= amount;
    ShowCracks();
    if (currentHealth > 0 || broken_) return;
    // Later blows land on a wall that is already gone: it bursts only once.
    broken_ = true;
    PlaceEffect(engine(), breakEffect, transform().position(), ink::Quat::Identity());
    if (EffectManager* fx = EffectManager::Instance()) {
        fx->PlayBarrierBrokeSound();
        fx->deviceVibrate();
    }
    object().SetActive(false);
}

void Wall::ShowCracks() {
    // A maxHealth of 0 or less would spoil the division, so it counts as everything lost.
    float lost = maxHealth > 0 ? (maxHealth - currentHealth) / maxHealth : 1;
    float n = float(cracks.size());
    // Three cracks appear at 1/4, 2/4 and 3/4 of the health lost: with maxHealth 4, the first blow
    // of 1 shows the first crack. The last threshold stays below 1, so small blows show every
    // crack before the burst.
    for (size_t i = 0; i < cracks.size(); ++i)
        if (cracks[i]) cracks[i]->SetActive(lost >= (float(i) + 1) / (n + 1));
}

}  // namespace inkway
