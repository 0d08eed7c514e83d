// A sound file (WAV or OGG) under assets/, loaded through engine.assets.Load<AudioClip>.
// The header is read at load, so a bad file is reported then; the sound backend
// decodes the samples the first time the clip is played.
#pragma once
#include <memory>
#include <string>

namespace ink {

class Engine;

struct AudioClip {
    enum class Format { Wav, Ogg };
    std::string path;  // as authored, relative to assets/
    std::string file;  // on disk
    Format format = Format::Wav;
    float length = 0;  // seconds
    int frequency = 0;
    int channels = 0;
    // Decoded samples of the real backend (Mix_Chunk), made on first play.
    std::shared_ptr<void> chunk;
};

// Reads the clip's header; throws ContentError naming the file when it is missing,
// of another kind, or not readable.
std::shared_ptr<AudioClip> LoadAudioClip(Engine& e, const std::string& path);

}  // namespace ink
