// The sound system: plays clips for AudioSource components on SDL_mixer, or on a null
// backend (headless, or when no device opens) that records what would have played.
// The device opens on a thread of its own from start-up, so the first frames do not
// wait for it; the first sound waits only if it is still opening. Also vibration.
#pragma once
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/system.h"

namespace ink {

class Engine;
struct AudioClip;

struct VibrationRecord {
    int ms = 0;
    float strength = 1;     // 0..1
    std::string_view pattern;  // the caller's name for it ("short", "strong"), may be empty
    double time = 0;
    bool onDevice = false;  // a haptic device took it
};

class Audio : public System {
public:
    Audio(Engine& e, bool headless);
    ~Audio() override;

    // Voice ids are 0 when nothing started (no clip, or no free channel).
    int Play(AudioClip& clip, float volume, bool loop, bool oneShot);
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    bool Playing(int voice) const;

    // A vibration of `ms` milliseconds at `strength` (0..1), through SDL haptics (a
    // rumble) when a device offers it; recorded in every case, with its pattern name.
    void Vibrate(int ms = 400, float strength = 0.75f, const std::string& pattern = {});

    // Every sound started, in order (all backends), and every vibration asked for.
    const std::vector<PlayRecord>& played() const { return played_; }
    const std::vector<VibrationRecord>& vibrations() const { return vibrations_; }
    void ClearRecords() { played_.clear(); vibrations_.clear(); }
    // "null" or "sdl"; opens the device if that has not happened yet.
    const char* backendName();

    // Sounds and music hold while the app is away and go on where they were.
    bool paused() const { return paused_; }
    void OnPause() override;
    void OnResume() override;

private:
    AudioBackend& Backend();
    void* Haptic();

    Engine& engine_;
    bool headless_;
    std::unique_ptr<AudioBackend> backend_;
    // The device being opened, and what the opening said (logged once it is taken).
    struct Opened {
        std::unique_ptr<AudioBackend> backend;
        std::vector<std::pair<LogLevel, std::string>> lines;
    };
    std::future<Opened> opening_;
    std::vector<PlayRecord> played_;
    // Every clip path and vibration pattern named in a record, kept once, so recording
    // a sound copies no text.
    std::set<std::string, std::less<>> names_;
    std::string_view Name(std::string_view s);
    std::vector<VibrationRecord> vibrations_;
    void* haptic_ = nullptr;  // SDL_Haptic*
    bool hapticTried_ = false;
    bool paused_ = false;
};

// Adds the Audio system and the AudioClip loader.
Audio& EnableAudio(Engine& e, bool headless);

}  // namespace ink
