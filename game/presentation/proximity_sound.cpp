/*
 * Each frame turns the distance between this object and the running player into a volume for the
 * audio source found in Awake; with no player the source is silent.
 */
#include "game/presentation/proximity_sound.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/elements/element_role.h"
#include "game/level/running_level.h"

namespace inkway {

INK_REGISTER(ProximitySound)
INKWAY_NO_ROLE(ProximitySound, "a sound near the character")

void ProximitySound::Awake() {
    source_ = GetComponent<ink::AudioSource>();
    Update();
}

// At the default 2, 10 and 1, a distance of 4 gives 6 / 8 = 0.75.
float ProximitySound::VolumeAt(float distance) const {
    float t = (farDistance - distance) / (farDistance - nearDistance);
    return maxVolume * std::clamp(t, 0.0f, 1.0f);
}

void ProximitySound::Update() {
    ink::AudioSource* src = source_.get();
    if (!src) return;
    Character* player = RunningPlayer(engine());
    src->volume = player ? VolumeAt(ink::Distance(player->transform().position(), transform().position())) : 0;
}

}  // namespace inkway
