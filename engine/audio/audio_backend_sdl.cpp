// SDL_mixer backend: one mixer channel per voice; a voice id remembers its channel
// and the chunk it started, so a channel reused by a later sound is not mistaken
// for the old one.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/platform/sdl_subsystems.h"

namespace ink {

namespace {

constexpr int kChannels = 32;

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(Log& log) : log_(log) {}
    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        StopSdlSubsystems(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }

    int Play(AudioClip& clip, float volume, bool loop, double) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return 0;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) {
            log_.Info(std::string("audio: no free channel for ") + clip.path + ": " + Mix_GetError());
            return 0;
        }
        Mix_Volume(ch, MixVolume(volume));
        int id = next_++;
        voices_[id] = {ch, chunk};
        return id;
    }
    void Stop(int voice) override {
        if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
        voices_.erase(voice);
    }
    void SetVolume(int voice, float volume) override {
        if (int ch = Channel(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
    }
    bool Playing(int voice, double) const override { return Channel(voice) >= 0; }
    // Music is a looping voice like any other, so pausing the channels pauses it too.
    void PauseAll() override { Mix_Pause(-1); }
    void ResumeAll() override { Mix_Resume(-1); }

private:
    struct Voice { int channel; Mix_Chunk* chunk; };

    int Channel(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return -1;
        int ch = it->second.channel;
        return Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk ? ch : -1;
    }
    Mix_Chunk* Chunk(AudioClip& clip) {
        if (!clip.chunk) {
            Mix_Chunk* c = Mix_LoadWAV(clip.file.c_str());  // WAV and OGG alike
            if (!c) {
                log_.Error("audio: could not decode " + clip.file + ": " + Mix_GetError());
                return nullptr;
            }
            clip.chunk = std::shared_ptr<void>(c, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
        }
        return static_cast<Mix_Chunk*>(clip.chunk.get());
    }

    Log& log_;
    std::unordered_map<int, Voice> voices_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudio(Log& log, Log* playLog) {
    if (StartSdlSubsystems(SDL_INIT_AUDIO) != 0) {
        log.Warn(std::string("audio: no sound device (") + SDL_GetError() + "); sounds are only recorded");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.Warn(std::string("audio: could not open the sound device (") + Mix_GetError() + "); sounds are only recorded");
        Mix_Quit();
        StopSdlSubsystems(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    log.Info(std::string("audio: sound device open (") + SDL_GetCurrentAudioDriver() + ")");
    return std::make_unique<SdlAudioBackend>(playLog ? *playLog : log);
}

}  // namespace ink
