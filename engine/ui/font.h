// TrueType fonts (stb_truetype): metrics at any size for layout, and glyph atlases
// baked per pixel size for drawing. Fonts are named in assets/ui/fonts.json
// ({"regular": "/usr/share/fonts/.../DejaVuSans.ttf", "bold": ...}) or given as a
// .ttf path (absolute, or under assets/).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace ink {

class Engine;

class Font {
public:
    ~Font();
    // Throws ContentError naming the file when it cannot be read or parsed.
    static std::shared_ptr<Font> FromFile(const std::string& fullPath);

    // Metrics in pixels for a font size (the em size).
    float Ascent(float size) const;   // above the baseline, positive
    float Descent(float size) const;  // below the baseline, negative
    float LineHeight(float size) const;
    float Advance(int codepoint, float size) const;
    float Kern(int a, int b, float size) const;
    bool HasGlyph(int codepoint) const;

    // A glyph of the atlas baked at `pixelSize`: its box relative to the pen on the
    // baseline (pixels, y up) and its texture coordinates.
    struct Glyph {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    bool GlyphAt(int codepoint, int pixelSize, Glyph& out);
    Texture* Atlas(int pixelSize);
    const std::string& path() const { return path_; }

    struct Impl;

private:
    struct Baked;
    Baked& Bake(int pixelSize);
    std::string path_;
    std::unique_ptr<Impl> impl_;
    std::map<int, std::unique_ptr<Baked>> baked_;
};

// The font of a name or path; throws ContentError when unknown or unreadable.
std::shared_ptr<Font> LoadFont(Engine& e, const std::string& nameOrPath);

}  // namespace ink
