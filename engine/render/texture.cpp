#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/render/gl.h"
#include "engine/scene/content_error.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace ink {

// The next level of a mip chain: each texel the mean of the 2x2 (or, along an edge of
// odd length, 2x1 or 1x1) texels it covers, rounded to nearest.
void Texture::HalveInto(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst) {
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(size_t(nw) * size_t(nh) * 4);
    for (int y = 0; y < nh; ++y) {
        int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
            const uint8_t* a = &src[(size_t(y0) * size_t(w) + size_t(x0)) * 4];
            const uint8_t* b = &src[(size_t(y0) * size_t(w) + size_t(x1)) * 4];
            const uint8_t* c = &src[(size_t(y1) * size_t(w) + size_t(x0)) * 4];
            const uint8_t* d = &src[(size_t(y1) * size_t(w) + size_t(x1)) * 4];
            uint8_t* o = &dst[(size_t(y) * size_t(nw) + size_t(x)) * 4];
            for (int k = 0; k < 4; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

Texture::~Texture() {
    if (id_ && context_ && context_ == gl::CurrentContextToken()) {
        GLuint id = id_;
        glDeleteTextures(1, &id);
    }
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    if (rgba && !px.empty()) std::memcpy(px.data(), rgba, px.size());
    return FromPixels(width, height, std::move(px));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    t->pixels = std::move(rgba);
    t->pixels.resize(size_t(width) * size_t(height) * 4, 0);
    return t;
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t px[4] = {r, g, b, a};
    auto t = FromPixels(1, 1, px);
    // One texel reads the same however it is filtered, and a software rasteriser
    // samples a nearest, clamped texture several times faster than a filtered one.
    t->mipmaps = false;
    t->linearFilter = false;
    t->repeat = false;
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& fullPath, const std::string& displayName) {
    int w = 0, h = 0, n = 0;
    const std::string& name = displayName.empty() ? fullPath : displayName;
    if (!stbi_info(fullPath.c_str(), &w, &h, &n)) throw ContentError(name + ": cannot read image: " + stbi_failure_reason());
    if (w <= 0 || h <= 0 || int64_t(w) * int64_t(h) > (int64_t(1) << 26))
        throw ContentError(name + ": cannot read image: " + std::to_string(w) + "x" + std::to_string(h) + " is not a usable size");
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->path = displayName;
    t->source_ = fullPath;
    return t;
}

bool Texture::Decode() {
    if (source_.empty()) return decodeError_.empty();
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(source_.c_str(), &w, &h, &n, 4);
    source_.clear();
    if (!data || w != width || h != height) {
        // The file changed or broke since it was measured: show nothing rather than stop.
        decodeError_ = std::string("cannot decode image: ") + (data ? "its size changed" : stbi_failure_reason());
        if (data) stbi_image_free(data);
        pixels.assign(size_t(width) * size_t(height) * 4, 0);
        return false;
    }
    pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

unsigned Texture::glId() {
    uintptr_t ctx = gl::CurrentContextToken();
    if (!ctx) return 0;
    if (ctx != context_) {  // made under another (or no) context: start again
        id_ = 0;
        dirty_ = true;
    }
    if (!dirty_ && id_) return id_;
    Decode();
    if (!id_) {
        GLuint id = 0;
        glGenTextures(1, &id);
        id_ = id;
        context_ = ctx;
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    // GL puts the first row at v = 0; images are stored top row first, so flip.
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + size_t(y) * row, pixels.data() + size_t(height - 1 - y) * row, row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.empty() ? nullptr : flipped.data());
    bool mips = mipmaps && width > 1 && height > 1 && !flipped.empty();
    if (mips) {
        // The chain is made here, beside the decode, rather than by glGenerateMipmap: a
        // software driver compiles a shader for that on first use, a stall of tens of
        // milliseconds in the first frame that shows a mipmapped image.
        std::vector<uint8_t> next;
        int w = width, h = height;
        for (int level = 1; w > 1 || h > 1; ++level) {
            HalveInto(flipped, w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            flipped.swap(next);
        }
    }
    GLint mag = linearFilter ? GL_LINEAR : GL_NEAREST;
    GLint min = linearFilter ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    dirty_ = false;
    return id_;
}

void Codec<AssetRef<Texture>>::Read(const Json& j, AssetRef<Texture>& v, ReadCtx& c) {
    if (j.is_null()) { v = {}; return; }
    ExpectType(j, j.is_string(), "an image path");
    v.path = j.get<std::string>();
    if (v.path.empty()) { v.ptr.reset(); return; }
    if (!c.engine) throw FieldError("", "image \"" + v.path + "\" read without an engine");
    RegisterRenderAssets(*c.engine);
    v.ptr = c.engine->assets.Load<Texture>(v.path);
}

}  // namespace ink
