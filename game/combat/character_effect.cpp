/*
 * Particles and effect manager are tested separately, so lacking one still leaves the other's part
 * of the hit: the flash, or the sound and vibration.
 */
#include "game/combat/character_effect.h"

#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(CharacterEffect)
INKWAY_NO_ROLE(CharacterEffect, "effects on a body")

void CharacterEffect::PlayHitEffect() {
    if (hitEffect) hitEffect->Play();
    if (EffectManager* fx = EffectManager::Instance()) {
        fx->PlayHitSound();
        fx->deviceVibrateShort();
    }
}

}  // namespace inkway
