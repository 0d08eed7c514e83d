// What the Audio system asks of a sound device. One backend per kind of device:
// SDL_mixer (audio_backend_sdl.cpp) and the null one that only records.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

class Log;
struct AudioClip;

// A sound that played, or would have played, for tests and scripted-run dumps.
struct PlayRecord {
    std::string_view clip;  // path under assets/ (the Audio system keeps the text)
    float volume = 1;  // as sent to the device (source volume x one-shot scale)
    bool loop = false;
    bool oneShot = false;
    double time = 0;   // engine real time at the start
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a voice; 0 when it could not be started.
    virtual int Play(AudioClip& clip, float volume, bool loop, double now) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool Playing(int voice, double now) const = 0;
    // Holds every voice where it is (the app went away) and lets them go on.
    virtual void PauseAll() {}
    virtual void ResumeAll() {}
};

// Plays nothing. A voice lasts for its clip's length in engine real time (a loop
// until stopped), so that isPlaying reads the same as on a device.
class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    int Play(AudioClip& clip, float volume, bool loop, double now) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool Playing(int voice, double now) const override;

private:
    struct Voice { int id; double end; bool loop; };
    std::vector<Voice> voices_;
    int next_ = 1;
};

// The SDL_mixer backend; null when the device cannot be opened (the reason is logged
// to `log`). The backend logs later trouble to `playLog` (default: `log`).
std::unique_ptr<AudioBackend> OpenSdlAudio(Log& log, Log* playLog = nullptr);

}  // namespace ink
