// An image asset: RGBA8 pixels kept on the CPU and uploaded to GL lazily, the first
// time glId() is asked for while a GL context is current. An image file is only
// checked and measured when loaded; its pixels are decoded when first needed (the
// first time it is shown, or Decode()), so pictures a run never shows cost nothing.
// Load with engine.assets.Load<Texture>("sprites/x.png").
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/template.h"

namespace ink {

class Engine;

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture from RGBA8 pixels in memory, top row first (w*h*4 bytes).
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba);
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // A 1x1 texture of one colour (default white: the "no texture" texture).
    static std::shared_ptr<Texture> Solid(uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255);
    // A PNG/JPEG/TGA/BMP file, measured now and decoded on first use; throws
    // ContentError naming the file when it is not an image stb can read.
    static std::shared_ptr<Texture> LoadFile(const std::string& fullPath, const std::string& displayName = "");

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, row 0 is the top of the image (see Decode)
    std::string path;             // asset path, "" when made in memory
    bool linearFilter = true;     // false: nearest (pixel art)
    bool repeat = false;          // false: clamp to edge
    bool mipmaps = true;

    // The GL texture name, uploading first if needed; 0 when no context is current.
    // Row 0 of `pixels` lands at texture coordinate v = 1 (images appear upright on
    // geometry whose v runs upwards).
    unsigned glId();
    // Call after changing `pixels`, `width` or `height`: the next glId() re-uploads.
    void MarkDirty() { dirty_ = true; }
    Vec2 size() const { return {float(width), float(height)}; }
    // Fills `pixels` from the file if that has not happened yet; false when the file
    // could not be decoded (then the image is transparent, and why is in decodeError()).
    bool Decode();
    bool decoded() const { return source_.empty(); }
    const std::string& decodeError() const { return decodeError_; }

    // The next, half-size level of a mip chain of RGBA8 pixels (w x h, at least 1x1):
    // each texel the rounded mean of those it covers. The upload builds the chain with it.
    static void HalveInto(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst);

private:
    std::string source_;  // file still to decode ("" once pixels are in)
    std::string decodeError_;
    unsigned id_ = 0;
    uintptr_t context_ = 0;  // the context id_ belongs to
    bool dirty_ = true;
};

// Writes RGBA8 pixels (top row first) as a PNG file.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error = nullptr);

// Registers the loaders of the render assets (Texture, Mesh, Material) on `e`. The
// renderer does it in both backends; asset fields of these types do it on first read.
void RegisterRenderAssets(Engine& e);

// Texture fields make sure the loaders exist before loading, so templates with
// sprites load in engines that have no renderer (tools, tests).
template <>
struct Codec<AssetRef<Texture>> {
    static void Read(const Json& j, AssetRef<Texture>& v, ReadCtx& c);
    static Json Write(const AssetRef<Texture>& v, WriteCtx&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};

}  // namespace ink
