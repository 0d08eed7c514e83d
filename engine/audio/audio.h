// The sound system: plays clips for AudioSource components on SDL_mixer, or on a null
// backend (headless, or when no device opens) that records what would have played.
// The device opens on a thread of its own from start-up, so the first frames do not
// wait for it: a sound asked for while it is still opening waits in a list and starts
// as soon as the device is open (a one-shot only if it would still be sounding by
// then). Also vibration.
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

    // A device being opened and what its opening said (logged once it is taken over).
    struct Opened {
        std::unique_ptr<AudioBackend> backend;  // null: no device, sounds are only recorded
        std::vector<std::pair<LogLevel, std::string>> lines;
    };
    // Plays on the device `opening` gives once it is ready, sounds asked for until then
    // waiting for it. The start-up opens the sound card this way; when nothing is open
    // yet, another device (a test's) may be handed over the same way.
    void OpenDevice(std::future<Opened> opening);

    // Voice ids are 0 when nothing started (no clip, or no free channel); a sound
    // waiting for the device has a negative id, good for its whole life. The clip must
    // outlive the sound (assets do).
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
    // The game's own pause (a pause menu while the app stays in front): what plays now
    // holds until the hold ends, and sounds started meanwhile (the menu's) play.
    void Hold(bool on);
    bool held() const { return held_; }
    void OnPause() override;
    void OnResume() override;
    void OnFrameBegin() override;  // starts the waiting sounds once the device is open

private:
    // The device, waiting for its opening to end.
    AudioBackend& Backend();
    // The device if it is open (taking the opening over once it has ended), else null.
    AudioBackend* OpenBackend();
    void StartWaiting();
    void* Haptic();

    Engine& engine_;
    bool headless_;
    std::unique_ptr<AudioBackend> backend_;
    std::future<Opened> opening_;
    struct Waiting {
        int id;
        AudioClip* clip;
        float volume;
        bool loop;
        double asked;
    };
    std::vector<Waiting> waiting_;
    std::vector<std::pair<int, int>> startedLate_;  // a waiting id and the voice it became
    int nextWaitingId_ = -1;
    int Voice(int id) const;  // the backend's voice for an id (0 while waiting or unknown)
    std::vector<PlayRecord> played_;
    // Every clip path and vibration pattern named in a record, kept once, so recording
    // a sound copies no text.
    std::set<std::string, std::less<>> names_;
    std::string_view Name(std::string_view s);
    std::vector<VibrationRecord> vibrations_;
    void* haptic_ = nullptr;  // SDL_Haptic*
    bool hapticTried_ = false;
    bool paused_ = false;
    bool held_ = false;
};

// Adds the Audio system and the AudioClip loader.
Audio& EnableAudio(Engine& e, bool headless);

}  // namespace ink
