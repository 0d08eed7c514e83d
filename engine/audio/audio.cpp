#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace ink {

Audio::Audio(Engine& e, bool headless) : engine_(e), headless_(headless) {}

Audio::~Audio() {
    backend_.reset();
    if (haptic_) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

AudioBackend& Audio::Backend() {
    if (!backend_) {
        // Opened on the first sound, so that a game that never plays one never
        // claims the device.
        if (!headless_) backend_ = OpenSdlAudio(engine_.log);
        if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    }
    return *backend_;
}

const char* Audio::backendName() { return Backend().name(); }

void Audio::OnPause() {
    paused_ = true;
    if (backend_) backend_->PauseAll();
}

void Audio::OnResume() {
    paused_ = false;
    if (backend_) backend_->ResumeAll();
}

int Audio::Play(AudioClip& clip, float volume, bool loop, bool oneShot) {
    double now = engine_.time.realtimeSinceStartup;
    played_.push_back({clip.path, volume, loop, oneShot, now});
    return Backend().Play(clip, volume, loop, now);
}

void Audio::Stop(int voice) {
    if (voice && backend_) backend_->Stop(voice);
}

void Audio::SetVolume(int voice, float volume) {
    if (voice && backend_) backend_->SetVolume(voice, volume);
}

bool Audio::Playing(int voice) const {
    return voice && backend_ && backend_->Playing(voice, engine_.time.realtimeSinceStartup);
}

void* Audio::Haptic() {
    if (hapticTried_ || headless_) return haptic_;
    hapticTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
        else SDL_HapticClose(h);
    }
    if (!haptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    else engine_.log.Info(std::string("audio: vibration through ") + SDL_HapticName(0));
    return haptic_;
}

void Audio::Vibrate(int ms, float strength, const std::string& pattern) {
    ms = std::max(ms, 0);
    strength = std::clamp(strength, 0.0f, 1.0f);
    bool onDevice = false;
    if (auto* h = static_cast<SDL_Haptic*>(Haptic())) onDevice = SDL_HapticRumblePlay(h, strength, Uint32(ms)) == 0;
    vibrations_.push_back({ms, strength, pattern, engine_.time.realtimeSinceStartup, onDevice});
}

Audio& EnableAudio(Engine& e, bool headless) {
    if (auto* a = e.GetSystem<Audio>()) return *a;
    e.assets.RegisterLoader<AudioClip>(LoadAudioClip);
    return *e.AddSystem(std::make_unique<Audio>(e, headless));
}

}  // namespace ink
