/*
 * Looks up the character at start, then on the player's touch plays the effects and resets the
 * local position, rotation and scale.
 */
#include "game/elements/prison_ally.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(PrisonAlly)

void PrisonAlly::Start() { character = engine().FindObjectOfType<Character>(); }

void PrisonAlly::OnTriggerEnter(ink::Collider& other) {
    if (IsPlayer(other)) SetBeingCarry();
}

void PrisonAlly::SetBeingCarry() {
    if (auto* fx = EffectManager::Instance()) {
        // The position is read before the reset below, so the effect appears where the ally stood.
        fx->spawmLootEffect(transform().position());
        fx->PlayWooshSound();
    }
    // With no character found, the ally stays in place, though the effect and sound have already
    // played.
    if (!character) return;
    transform().SetLocalPosition({0, 0, 0});
    transform().SetLocalRotation(ink::Quat::Identity());
    transform().SetLocalScale({1, 1, 1});
}

}  // namespace inkway
