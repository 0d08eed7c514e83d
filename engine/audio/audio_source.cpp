/*
 * Keeps voice ids for one looping or single clip and a list of one-shots, and drives them through
 * the engine's Audio system. Enabling and disabling the component start and stop sounds, while
 * LateUpdate passes volume changes on to the voices. Without an Audio system nothing plays.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(AudioSource)

Audio* AudioSource::audio() const { return engine().GetSystem<Audio>(); }

// A source whose object (or a parent of it) is queued for destruction stays silent: a
// copy that removes itself as it arrives would otherwise sound for the frame it is there.
bool AudioSource::goingAway() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (t->object().destroyed()) return true;
    return false;
}

// Drops one-shots that have ended, so the list doesn't grow with each shot. One still waiting for
// the device counts as playing and stays.
void AudioSource::Prune() {
    Audio* a = audio();
    std::erase_if(shots_, [a](const Shot& s) { return !a || !a->Playing(s.voice); });
}

void AudioSource::Play() {
    Audio* a = audio();
    if (!a || !clip || !isActiveAndEnabled() || goingAway()) return;
    a->Stop(voice_);
    appliedVolume_ = volume;
    voice_ = a->Play(*clip, volume, loop, false);
}

void AudioSource::Stop() {
    if (Audio* a = audio()) {
        a->Stop(voice_);
        for (auto& s : shots_) a->Stop(s.voice);
    }
    voice_ = 0;
    shots_.clear();
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    Audio* a = audio();
    if (!a || !c || !isActiveAndEnabled() || goingAway()) return;
    Prune();
    // Id 0 means nothing started and is not stored. The scale is kept so LateUpdate can recompute
    // the product: at scale 0.4, raising volume from 0.5 to 1 moves the shot from 0.2 to 0.4.
    if (int v = a->Play(*c, volume * volumeScale, false, true)) shots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
    Audio* a = audio();
    if (!a) return false;
    if (a->Playing(voice_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [a](const Shot& s) { return a->Playing(s.voice); });
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    if (volume == appliedVolume_) return;
    appliedVolume_ = volume;
    if (Audio* a = audio()) {
        a->SetVolume(voice_, volume);
        for (auto& s : shots_) a->SetVolume(s.voice, volume * s.scale);
    }
}

std::string AudioSource::Validate() const {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(volume >= 0 && volume <= 1)) return "volume: expected 0 to 1, got " + std::to_string(volume);
    return {};
}

}  // namespace ink
