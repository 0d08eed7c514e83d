#include "engine/audio/audio_backend.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace ink {

int NullAudioBackend::Play(AudioClip& clip, float, bool loop, double now) {
    // Forget voices that have ended so the list stays short over a long run.
    std::erase_if(voices_, [now](const Voice& v) { return !v.loop && v.end <= now; });
    voices_.push_back({next_, now + clip.length, loop});
    return next_++;
}

void NullAudioBackend::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetVolume(int, float) {}

bool NullAudioBackend::Playing(int voice, double now) const {
    for (auto& v : voices_)
        if (v.id == voice) return v.loop || now < v.end;
    return false;
}

}  // namespace ink
