/*
 * Spins the key from creation and, when the character touches it, hides it, marks the character as
 * holding a key, plays the pickup effects and may create the carried copy. A missing component,
 * manager or template skips only its own step.
 */
#include "game/elements/key_rotate.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/elements/element_role.h"
#include "game/elements/items_manager.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(KeyRotate)
INKWAY_ROLE(KeyRotate, self) { return {Pickup("key", "key")}; }

void KeyRotate::Awake() { StartPickupSpin(*this); }

void KeyRotate::OnTriggerEnter(ink::Collider& other) {
    if (!IsPlayer(other)) return;
    // Switching the object off does not destroy it, so its position can still be read below.
    object().SetActive(false);
    if (auto* c = other.object().GetComponent<Character>()) c->hasKey = true;
    if (auto* fx = EffectManager::Instance()) {
        fx->spawmLootEffect(transform().position());
        fx->PlayPickUpSound();
    }
    // The stack item is placed where its own template says, at the top of the scene.
    if (other.object().GetComponent<ItemsManager>() && stackItem) engine().Instantiate(*stackItem);
}

}  // namespace inkway
