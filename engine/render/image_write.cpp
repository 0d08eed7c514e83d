/*
 * Writes 8-bit RGBA pixels, rows packed without padding, to a PNG file through stb_image_write.
 */
#include <cerrno>
#include <cstring>

#include "engine/render/texture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ink {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error) {
    if (width <= 0 || height <= 0 || !rgba) {
        if (error) *error = "no pixels to write";
        return false;
    }
    // Cleared first so that an older failure's reason cannot end up in this message.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        if (error) *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

}  // namespace ink
