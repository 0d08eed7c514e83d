/*
 * A pickup that works by announcement: the player's touch plays the loot effect and sound,
 * switches the box off and sends kBoxDisguise over the event bus, leaving the disguise itself to
 * whoever handles that id.
 */
#include "game/elements/box_pickup.h"

#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(BoxPickup)
INKWAY_ROLE(BoxPickup, self) { return {ElementRole{ElementRole::Kind::Disguise, "box", "", "box disguise"}}; }

void BoxPickup::Awake() { StartPickupSpin(*this); }

void BoxPickup::OnTriggerEnter(ink::Collider& other) {
    if (!IsPlayer(other)) return;
    // Without an effect manager only the effect and the sound are skipped; the disguise is still
    // announced.
    if (auto* fx = EffectManager::Instance()) {
        fx->spawmLootEffect(transform().position());
        fx->PlayWooshSound();
    }
    object().SetActive(false);
    EventManager::DisableObstacleEvent(kBoxDisguise);
}

}  // namespace inkway
