/*
 * The player's touch shows the loot effect, plays the coin sound, switches the coin off and adds
 * goldAmount to the player's data.
 */
#include "game/elements/gold.h"

#include "engine/scene/object.h"
#include "game/core/data_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Gold)
INKWAY_ROLE(Gold, self) { return {Pickup("coin", "coin")}; }

void Gold::Awake() { StartPickupSpin(*this); }

void Gold::OnTriggerEnter(ink::Collider& other) {
    if (!IsPlayer(other)) return;
    if (auto* fx = EffectManager::Instance()) {
        fx->spawmLootEffect(transform().position());
        fx->PlayCoinSound();
    }
    object().SetActive(false);
    // Without a data manager the coin still vanishes, but pays nothing.
    if (auto* data = DataManager::Instance()) data->AddGold(goldAmount);
}

}  // namespace inkway
