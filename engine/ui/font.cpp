/*
 * Parses TrueType files with stb_truetype, measures text for layout and bakes glyph atlases for
 * drawing. LoadFont turns a name or path into a full path for the asset system, whose loader calls
 * FromFile to fill the Latin-1 tables. The metric calls scale font units to the asked size, while
 * GlyphAt and Atlas go through Bake, which packs an atlas on the first request for a pixel size
 * and keeps it. Both routes use the em size, so baked boxes match measured advances.
 */
#include "engine/ui/font.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"

// The rectangle packer first, so that the font packer uses it. Both are compiled
// with external linkage: Debian's Dear ImGui library expects them from the program.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace ink {

// info points into data rather than copying it, so that buffer must stay in place and unchanged
// for as long as info is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    int glyph[256] = {};    // glyph index of each Latin-1 code point
    int advance[256] = {};  // its advance, font units
    bool hasKern = false;
    int GlyphOf(int cp) const { return cp >= 0 && cp < 256 ? glyph[cp] : stbtt_FindGlyphIndex(&info, cp); }
};

// Latin-1 plus the punctuation a game's labels use.
static const int kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                             0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x00D7};

// One atlas for one pixel size. GlyphAt relies on ascii being indexed by code point minus 32 and
// extra by position in kExtra. A null texture marks a size for which no atlas could be made.
struct Font::Baked {
    int pixelSize = 0;
    int w = 0, h = 0;
    std::vector<stbtt_packedchar> ascii;  // 32..255
    std::vector<stbtt_packedchar> extra;
    std::shared_ptr<Texture> texture;
};

// Defined where Impl and Baked are complete, since the unique_ptr members need the full types to
// delete them.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw ContentError(fullPath + ": font file not found");
    auto f = std::shared_ptr<Font>(new Font());
    f->path_ = fullPath;
    f->impl_ = std::make_unique<Impl>();
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    f->impl_->data.assign(s.begin(), s.end());
    const unsigned char* d = f->impl_->data.data();
    // The length test comes first so that the header is not read from a file shorter than 12
    // bytes.
    if (f->impl_->data.size() < 12 || !stbtt_InitFont(&f->impl_->info, d, stbtt_GetFontOffsetForIndex(d, 0)))
        throw ContentError(fullPath + ": not a TrueType font");
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    // Layout asks for these per character; look them up once.
    for (int cp = 0; cp < 256; ++cp) {
        int lsb = 0;
        f->impl_->glyph[cp] = stbtt_FindGlyphIndex(&f->impl_->info, cp);
        stbtt_GetGlyphHMetrics(&f->impl_->info, f->impl_->glyph[cp], &f->impl_->advance[cp], &lsb);
    }
    f->impl_->hasKern = f->impl_->info.kern != 0 || f->impl_->info.gpos != 0;
    return f;
}

// With 2048 units per em and size 32 the factor is 1/64, so an advance of 1024 units is 16 pixels.
static float ScaleOf(const stbtt_fontinfo& info, float size) { return stbtt_ScaleForMappingEmToPixels(&info, size); }

float Font::Ascent(float size) const { return float(impl_->ascent) * ScaleOf(impl_->info, size); }
float Font::Descent(float size) const { return float(impl_->descent) * ScaleOf(impl_->info, size); }
float Font::LineHeight(float size) const {
    return float(impl_->ascent - impl_->descent + impl_->lineGap) * ScaleOf(impl_->info, size);
}
float Font::Advance(int cp, float size) const {
    int adv = 0, lsb = 0;
    if (cp >= 0 && cp < 256) adv = impl_->advance[cp];
    else stbtt_GetCodepointHMetrics(&impl_->info, cp, &adv, &lsb);
    return float(adv) * ScaleOf(impl_->info, size);
}
float Font::Kern(int a, int b, float size) const {
    if (!impl_->hasKern) return 0;
    return float(stbtt_GetGlyphKernAdvance(&impl_->info, impl_->GlyphOf(a), impl_->GlyphOf(b))) * ScaleOf(impl_->info, size);
}
// Glyph index 0 is the font's missing glyph.
bool Font::HasGlyph(int cp) const { return impl_->GlyphOf(cp) != 0; }

// Sizes are clamped before the lookup, so 250 and 200 share one entry. An entry without a texture
// is stored as well, so a failed size is not tried again.
Font::Baked& Font::Bake(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 200);
    auto it = baked_.find(pixelSize);
    if (it != baked_.end()) return *it->second;
    auto b = std::make_unique<Baked>();
    b->pixelSize = pixelSize;
    b->ascii.resize(224);
    b->extra.resize(std::size(kExtra));
    // Grow the atlas until everything fits.
    for (int side = pixelSize <= 24 ? 256 : 512; side <= 4096; side *= 2) {
        std::vector<unsigned char> alpha(size_t(side) * size_t(side));
        stbtt_pack_context pc;
        // One pixel of padding keeps neighbouring glyphs apart when the texture is filtered.
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        stbtt_pack_range ranges[2] = {};
        // STBTT_POINT_SIZE makes the packer take the number as the em size, as ScaleOf does; a
        // plain number would mean the height from ascent to descent.
        ranges[0].font_size = STBTT_POINT_SIZE(float(pixelSize));
        ranges[0].first_unicode_codepoint_in_range = 32;
        ranges[0].num_chars = 224;
        ranges[0].chardata_for_range = b->ascii.data();
        ranges[1].font_size = STBTT_POINT_SIZE(float(pixelSize));
        ranges[1].array_of_unicode_codepoints = const_cast<int*>(kExtra);
        ranges[1].num_chars = int(std::size(kExtra));
        ranges[1].chardata_for_range = b->extra.data();
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges, 2);
        stbtt_PackEnd(&pc);
        // A failed packing is repeated with twice the side, such as 512 after 256. At 4096 the
        // atlas is kept even if some glyphs did not fit.
        if (!ok && side < 4096) continue;
        b->w = b->h = side;
        std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
        for (size_t i = 0; i < alpha.size(); ++i) {
            // White pixels with the coverage in alpha let a text colour tint the glyph without
            // dark edges from filtering.
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = alpha[i];
        }
        b->texture = Texture::FromPixels(side, side, std::move(rgba));
        b->texture->mipmaps = false;
        break;
    }
    auto& ref = *b;
    baked_[pixelSize] = std::move(b);
    return ref;
}

bool Font::GlyphAt(int cp, int pixelSize, Glyph& out) {
    Baked& b = Bake(pixelSize);
    if (!b.texture) return false;
    const stbtt_packedchar* pc = nullptr;
    if (cp >= 32 && cp < 256) pc = &b.ascii[size_t(cp - 32)];
    for (size_t i = 0; !pc && i < std::size(kExtra); ++i)
        if (kExtra[i] == cp) pc = &b.extra[i];
    if (!pc) return false;
    // Packed boxes are y-down from the baseline; the texture has row 0 at v = 1.
    out.x0 = pc->xoff;
    out.x1 = pc->xoff2;
    // Negating swaps top and bottom: yoff -10 and yoff2 2 become y0 = -2 and y1 = 10.
    out.y0 = -pc->yoff2;
    out.y1 = -pc->yoff;
    out.u0 = float(pc->x0) / float(b.w);
    out.u1 = float(pc->x1) / float(b.w);
    // In a 256-pixel atlas, a glyph in rows 64 to 96 gets v0 = 1 - 96/256 = 0.625 and v1 = 0.75.
    out.v0 = 1.0f - float(pc->y1) / float(b.h);
    out.v1 = 1.0f - float(pc->y0) / float(b.h);
    return true;
}

Texture* Font::Atlas(int pixelSize) { return Bake(pixelSize).texture.get(); }

// A known font suffix makes the argument a path; anything else is a key in ui/fonts.json, whose
// value may be absolute or relative to the assets.
std::shared_ptr<Font> LoadFont(Engine& e, const std::string& nameOrPath) {
    std::string full;
    bool isPath = nameOrPath.size() > 4 &&
                  (nameOrPath.ends_with(".ttf") || nameOrPath.ends_with(".otf") || nameOrPath.ends_with(".TTF"));
    if (isPath) {
        full = nameOrPath[0] == '/' ? nameOrPath : e.assets.Resolve(nameOrPath).string();
    } else {
        const std::string cfg = "ui/fonts.json";
        if (!e.assets.Exists(cfg)) throw ContentError(e.assets.Resolve(cfg).string() + ": font list not found");
        Json j;
        try {
            j = ParseJson(e.assets.ReadText(cfg));
        } catch (const nlohmann::json::exception& ex) {
            throw ContentError(e.assets.Resolve(cfg).string() + ": not valid JSON: " + ex.what());
        }
        // Checked before get, which would otherwise throw a JSON error outside the try above,
        // without the file and font name.
        if (!j.is_object() || !j.contains(nameOrPath) || !j[nameOrPath].is_string())
            throw ContentError(e.assets.Resolve(cfg).string() + ": no font named \"" + nameOrPath + "\"");
        std::string p = j[nameOrPath].get<std::string>();
        full = p[0] == '/' ? p : e.assets.Resolve(p).string();
    }
    e.assets.RegisterLoader<Font>([](Engine&, const std::string& p) { return Font::FromFile(p); });
    return e.assets.Load<Font>(full);
}

}  // namespace ink
