/*
 * Answers the character's touch with a loot effect, puts a skin record's materials on the
 * character, then hides the pickup. An empty record or a character without an ItemsManager skips
 * only the recolouring.
 */
#include "game/elements/pickable_items.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"
#include "game/elements/items_manager.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(PickableItems)
INKWAY_ROLE(PickableItems, self) { return {Pickup("item", "item")}; }

void PickableItems::OnTriggerEnter(ink::Collider& other) {
    if (!IsPlayer(other)) return;
    if (auto* fx = EffectManager::Instance()) fx->spawmLootEffect(transform().position());
    const ItemAndSkill* item = itemsData.get();
    if (item && item->itemType == ItemType::Skin)
        if (auto* items = other.object().GetComponent<ItemsManager>()) items->ChangeSkin(*item);
    // Reached for every record type, so a skill pickup disappears too.
    object().SetActive(false);
}

}  // namespace inkway
