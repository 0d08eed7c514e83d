// SDL_mixer backend: one mixer channel per voice; a voice id remembers its channel
// and the chunk it started, so a channel reused by a later sound is not mistaken
// for the old one.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/platform/sdl_subsystems.h"

namespace ink {

namespace {

constexpr int kChannels = 32;

// SDL_mixer's calls, through a table. SDL_mixer and the sixty-odd libraries it brings
// (decoders, a synthesizer, sound servers' clients) load when the device opens, on the
// thread that opens it, instead of with the program: they made every start some
// eighteen milliseconds longer. The browser build links its own copy in.
#define INK_MIXER_CALLS(X) \
    X(Init) X(OpenAudio) X(AllocateChannels) X(LoadWAV_RW) X(FreeChunk) X(PlayChannelTimed) X(HaltChannel) \
    X(Volume) X(Playing) X(GetChunk) X(Pause) X(Resume) X(CloseAudio) X(Quit)
struct MixerCalls {
#define INK_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    INK_MIXER_CALLS(INK_MIXER_FIELD)
#undef INK_MIXER_FIELD
};

MixerCalls mixer;

// Fills the table once (later calls answer the first one's result); false, with the
// reason, when the library or one of its calls is missing.
bool LoadMixer(std::string& why) {
    static std::once_flag once;
    static std::string error;
    std::call_once(once, [] {
#ifdef __EMSCRIPTEN__
#define INK_MIXER_LINKED(name) mixer.name = &Mix_##name;
        INK_MIXER_CALLS(INK_MIXER_LINKED)
#undef INK_MIXER_LINKED
#else
        // The library's name in every SDL_mixer 2 package (its soname).
        const char* file = "libSDL2_mixer-2.0.so.0";
        void* lib = SDL_LoadObject(file);  // kept for the process's life
        if (!lib) {
            error = std::string("cannot load ") + file + ": " + SDL_GetError();
            return;
        }
#define INK_MIXER_FIND(name)                                                                  \
    if (error.empty()) {                                                                      \
        mixer.name = reinterpret_cast<decltype(&Mix_##name)>(SDL_LoadFunction(lib, "Mix_" #name)); \
        if (!mixer.name) error = std::string(file) + " has no Mix_" #name;                   \
    }
        INK_MIXER_CALLS(INK_MIXER_FIND)
#undef INK_MIXER_FIND
#endif
    });
    why = error;
    return error.empty();
}

const MixerCalls& Mix() { return mixer; }

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(Log& log) : log_(log) {}
    ~SdlAudioBackend() override {
        Mix().HaltChannel(-1);
        Mix().CloseAudio();
        Mix().Quit();
        StopSdlSubsystems(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }

    int Play(AudioClip& clip, float volume, bool loop, double) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return 0;
        int ch = Mix().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (ch < 0) {
            log_.Info(std::string("audio: no free channel for ") + clip.path + ": " + Mix_GetError());
            return 0;
        }
        Mix().Volume(ch, MixVolume(volume));
        int id = next_++;
        voices_[id] = {ch, chunk};
        return id;
    }
    void Stop(int voice) override {
        if (int ch = Channel(voice); ch >= 0) Mix().HaltChannel(ch);
        voices_.erase(voice);
    }
    void SetVolume(int voice, float volume) override {
        if (int ch = Channel(voice); ch >= 0) Mix().Volume(ch, MixVolume(volume));
    }
    bool Playing(int voice, double) const override { return Channel(voice) >= 0; }
    // Music is a looping voice like any other, so pausing the channels pauses it too.
    void PauseAll() override { Mix().Pause(-1); }
    void ResumeAll() override { Mix().Resume(-1); }

private:
    struct Voice { int channel; Mix_Chunk* chunk; };

    int Channel(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return -1;
        int ch = it->second.channel;
        return Mix().Playing(ch) && Mix().GetChunk(ch) == it->second.chunk ? ch : -1;
    }
    Mix_Chunk* Chunk(AudioClip& clip) {
        if (!clip.chunk) {
            Mix_Chunk* c = Mix().LoadWAV_RW(SDL_RWFromFile(clip.file.c_str(), "rb"), 1);  // WAV and OGG alike
            if (!c) {
                log_.Error("audio: could not decode " + clip.file + ": " + Mix_GetError());
                return nullptr;
            }
            clip.chunk = std::shared_ptr<void>(c, [](void* p) { Mix().FreeChunk(static_cast<Mix_Chunk*>(p)); });
        }
        return static_cast<Mix_Chunk*>(clip.chunk.get());
    }

    Log& log_;
    std::unordered_map<int, Voice> voices_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudio(Log& log, Log* playLog) {
    std::string why;
    if (!LoadMixer(why)) {
        log.Warn("audio: no sound mixer (" + why + "); sounds are only recorded");
        return nullptr;
    }
    if (StartSdlSubsystems(SDL_INIT_AUDIO) != 0) {
        log.Warn(std::string("audio: no sound device (") + SDL_GetError() + "); sounds are only recorded");
        return nullptr;
    }
    Mix().Init(MIX_INIT_OGG);
    if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.Warn(std::string("audio: could not open the sound device (") + Mix_GetError() + "); sounds are only recorded");
        Mix().Quit();
        StopSdlSubsystems(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix().AllocateChannels(kChannels);
    log.Info(std::string("audio: sound device open (") + SDL_GetCurrentAudioDriver() + ")");
    return std::make_unique<SdlAudioBackend>(playLog ? *playLog : log);
}

}  // namespace ink
