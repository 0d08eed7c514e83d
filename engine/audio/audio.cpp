#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/platform/sdl_subsystems.h"

namespace ink {

Audio::Audio(Engine& e, bool headless) : engine_(e), headless_(headless) {
    if (headless_) return;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads (a std::async there would wait for ever) and the
    // page may not start sound before the first touch: the device opens on first use.
    return;
#endif
    // Opening a device takes tens of milliseconds (more with a sound server): do it
    // beside the start-up instead of on the first sound. The engine's log is not
    // for other threads, so the opening writes to its own and we copy it over.
    // SDL's own start-up (thread-local storage, timers) happens here first, so the two
    // threads never race through it.
    StartSdl();
    Log* later = &engine_.log;
    OpenDevice(std::async(std::launch::async, [later] {
        Opened o;
        Log log;
        log.SetEcho(false);
        log.AddSink([&o](LogLevel level, const std::string& line) { o.lines.emplace_back(level, line); });
        o.backend = OpenSdlAudio(log, later);
        // SDL keeps per-thread storage (its error text) for every thread that calls
        // it; this one is not SDL's own, so it hands that back itself before it ends.
        SDL_TLSCleanup();
        return o;
    }));
}

void Audio::OpenDevice(std::future<Opened> opening) {
    if (backend_ || opening_.valid()) return;
    opening_ = std::move(opening);
}

Audio::~Audio() {
    if (opening_.valid()) opening_.wait();
    backend_.reset();
    if (haptic_) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
        StopSdlSubsystems(SDL_INIT_HAPTIC);
    }
}

AudioBackend* Audio::OpenBackend() {
    if (!backend_ && opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return nullptr;
    return &Backend();
}

AudioBackend& Audio::Backend() {
    if (!backend_) {
        if (opening_.valid()) {
            Opened o = opening_.get();
            for (auto& [level, line] : o.lines) engine_.log.Write(level, line);
            backend_ = std::move(o.backend);
        }
#ifdef __EMSCRIPTEN__
        if (!backend_ && !headless_) backend_ = OpenSdlAudio(engine_.log, &engine_.log);
#endif
        if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    }
    return *backend_;
}

void Audio::OnFrameBegin() {
    if (!waiting_.empty() && OpenBackend()) StartWaiting();
}

void Audio::StartWaiting() {
    AudioBackend& b = *backend_;
    double now = engine_.time.realtimeSinceStartup;
    for (const Waiting& w : waiting_) {
        // A one-shot that would have ended by now is not started late.
        if (!w.loop && w.asked + w.clip->length < now) continue;
        if (int voice = b.Play(*w.clip, w.volume, w.loop, now)) startedLate_.emplace_back(w.id, voice);
    }
    waiting_.clear();
    if (paused_ || held_) b.PauseAll();
}

int Audio::Voice(int id) const {
    if (id >= 0) return id;
    for (auto& [waitingId, voice] : startedLate_)
        if (waitingId == id) return voice;
    return 0;
}

const char* Audio::backendName() { return Backend().name(); }

void Audio::OnPause() {
    paused_ = true;
    if (backend_) backend_->PauseAll();
}

void Audio::OnResume() {
    paused_ = false;
    if (backend_ && !held_) backend_->ResumeAll();
}

void Audio::Hold(bool on) {
    if (held_ == on) return;
    held_ = on;
    if (!backend_ || paused_) return;
    if (on) backend_->PauseAll();
    else backend_->ResumeAll();
}

int Audio::Play(AudioClip& clip, float volume, bool loop, bool oneShot) {
    double now = engine_.time.realtimeSinceStartup;
    played_.push_back({Name(clip.path), volume, loop, oneShot, now});
    AudioBackend* b = OpenBackend();
    if (!b) {
        int id = nextWaitingId_--;
        waiting_.push_back({id, &clip, volume, loop, now});
        return id;
    }
    if (!waiting_.empty()) StartWaiting();  // in the order they were asked for
    return b->Play(clip, volume, loop, now);
}

void Audio::Stop(int voice) {
    if (voice < 0) {
        std::erase_if(waiting_, [voice](const Waiting& w) { return w.id == voice; });
        int v = Voice(voice);
        std::erase_if(startedLate_, [voice](const std::pair<int, int>& p) { return p.first == voice; });
        voice = v;
    }
    if (voice && backend_) backend_->Stop(voice);
}

void Audio::SetVolume(int voice, float volume) {
    for (Waiting& w : waiting_)
        if (w.id == voice) w.volume = volume;
    voice = Voice(voice);
    if (voice && backend_) backend_->SetVolume(voice, volume);
}

bool Audio::Playing(int voice) const {
    if (voice < 0 && std::any_of(waiting_.begin(), waiting_.end(), [voice](const Waiting& w) { return w.id == voice; }))
        return true;
    voice = Voice(voice);
    return voice && backend_ && backend_->Playing(voice, engine_.time.realtimeSinceStartup);
}

void* Audio::Haptic() {
    if (hapticTried_ || headless_) return haptic_;
    hapticTried_ = true;
    if (StartSdlSubsystems(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
        else SDL_HapticClose(h);
    }
    if (!haptic_) StopSdlSubsystems(SDL_INIT_HAPTIC);
    else engine_.log.Info(std::string("audio: vibration through ") + SDL_HapticName(0));
    return haptic_;
}

void Audio::Vibrate(int ms, float strength, const std::string& pattern) {
    ms = std::max(ms, 0);
    strength = std::clamp(strength, 0.0f, 1.0f);
    bool onDevice = false;
    if (auto* h = static_cast<SDL_Haptic*>(Haptic())) onDevice = SDL_HapticRumblePlay(h, strength, Uint32(ms)) == 0;
    vibrations_.push_back({ms, strength, Name(pattern), engine_.time.realtimeSinceStartup, onDevice});
}

std::string_view Audio::Name(std::string_view s) {
    auto it = names_.find(s);
    if (it == names_.end()) it = names_.emplace(s).first;
    return *it;
}

Audio& EnableAudio(Engine& e, bool headless) {
    if (auto* a = e.GetSystem<Audio>()) return *a;
    e.assets.RegisterLoader<AudioClip>(LoadAudioClip);
    return *e.AddSystem(std::make_unique<Audio>(e, headless));
}

}  // namespace ink
