// Length and format of an Ogg Vorbis file, for clips read without a sound device.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO_WARNINGS
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

#include <string>

namespace ink {

// Fills the three outputs only on success and `error` only on failure, so the caller should read
// one or the other according to the result.
bool ReadOggInfo(const std::string& file, float& seconds, int& rate, int& channels, std::string& error) {
    int err = 0;
    // The null allocator argument makes the decoder allocate its own memory, which
    // stb_vorbis_close releases. A failed open returns null and leaves nothing to close.
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis file (decoder error " + std::to_string(err) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    rate = int(info.sample_rate);
    channels = info.channels;
    // Needs the decoder still open, so it comes before the close. It is total samples over sample
    // rate: 66150 at 44100 Hz gives 1.5 seconds.
    seconds = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return true;
}

}  // namespace ink
