/*
 * Plays the hit particles if assigned; the sound and vibration depend only on an EffectManager
 * instance being there.
 */
#include "game/combat/character_effect.h"

#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(CharacterEffect)

void CharacterEffect::PlayHitEffect() {
    if (hitEffect) hitEffect->Play();
    if (EffectManager* fx = EffectManager::Instance()) {
        fx->PlayHitSound();
        fx->deviceVibrateShort();
    }
}

}  // namespace inkway
