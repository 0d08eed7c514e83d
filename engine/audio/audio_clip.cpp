/*
 * Builds an AudioClip from an asset path: the path is resolved and checked, the extension picks a
 * reader, and that reader supplies length, rate and channel count. The samples are not kept, so
 * the clip leaves here with an empty chunk.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"

namespace ink {

bool ReadOggInfo(const std::string& file, float& seconds, int& rate, int& channels, std::string& error);

namespace {

// Searches the whole path for its last dot and lowercases what follows, so "Hit.WAV" gives "wav".
// A path without a dot gives "", which the loader rejects.
std::string Extension(const std::string& path) {
    auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

std::shared_ptr<AudioClip> LoadAudioClip(Engine& e, const std::string& path) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->file = e.assets.Resolve(path).string();
    auto fail = [&](const std::string& why) { return ContentError(clip->file + ": sound clip: " + why); };
    if (!e.assets.Exists(path)) throw fail("no such file");
    std::string ext = Extension(path);
    if (ext == "wav") {
        clip->format = AudioClip::Format::Wav;
        SDL_AudioSpec wav{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(clip->file.c_str(), &wav, &buf, &len)) throw fail(std::string("not a readable WAV file: ") + SDL_GetError());
        int frame = int(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
        clip->frequency = wav.freq;
        clip->channels = wav.channels;
        // Whole frames divided by rate: 176400 bytes of 16-bit stereo are 44100 four-byte frames,
        // 1 second at 44100 Hz. A zero frame size or rate gives length 0 instead of a division by
        // zero.
        clip->length = frame > 0 && wav.freq > 0 ? float(len / Uint32(frame)) / float(wav.freq) : 0;
        SDL_FreeWAV(buf);
    } else if (ext == "ogg") {
        clip->format = AudioClip::Format::Ogg;
        std::string error;
        if (!ReadOggInfo(clip->file, clip->length, clip->frequency, clip->channels, error)) throw fail(error);
    } else {
        throw fail("expected a .wav or .ogg file");
    }
    return clip;
}

}  // namespace ink
