// A hit flash for authored animation events: particles, the hit sound and a buzz.
#pragma once
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class CharacterEffect : public ink::Component {
    INK_COMPONENT(CharacterEffect, ink::Component)
public:
    ink::Weak<ink::ParticleSystem> hitEffect;
    static void Describe(auto& t) {
        t.field("hitEffect", &CharacterEffect::hitEffect);
        t.method("PlayHitEffect", &CharacterEffect::PlayHitEffect);
    }
    void PlayHitEffect();
};

}  // namespace inkway
