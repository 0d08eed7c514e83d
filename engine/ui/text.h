// Text labels: font, size, colour, alignment, wrapping and auto-fit; RichText adds
// colour tags (<color=#rrggbb>...</color>) and inline icons from a sprite sheet
// (" <sprite=0>", the gold coin). Layout is in canvas units and works headless.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/image.h"

namespace ink {

// Named cells of one texture: { "texture": "ui/sprites/icons.png",
//   "sprites": [ {"name": "coin", "rect": [x, y, w, h]} ] } (pixels, top-left origin).
struct SpriteSheet {
    struct Cell {
        std::string name;
        Rect px;  // x, y from the image's top left
    };
    std::string path;
    std::shared_ptr<Texture> texture;
    std::vector<Cell> sprites;
    static std::shared_ptr<SpriteSheet> Load(Engine& e, const std::string& path);
};

template <>
struct Codec<AssetRef<SpriteSheet>> {
    static void Read(const Json& j, AssetRef<SpriteSheet>& v, ReadCtx& c);
    static Json Write(const AssetRef<SpriteSheet>& v, WriteCtx&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// One laid-out glyph or icon, in canvas units relative to the label rectangle's
// bottom-left corner (unscaled).
struct TextGlyph {
    int codepoint = 0;   // 0 for an icon
    int sprite = -1;     // sprite index for an icon
    float x = 0;         // pen position on the baseline
    float baseline = 0;
    Rect box;            // icon box, or the glyph's advance box (x, descent .. ascent)
    Color color;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;
    std::vector<float> lineWidths;
    float fontSize = 0;  // after auto-fit
    float width = 0, height = 0;
    bool overflow = false;  // did not fit even at the smallest size
};

class Text : public Graphic {
    INK_COMPONENT(Text, Graphic)
public:
    std::string text;
    std::string font = "regular";
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool autoSize = false;  // shrink (down to minSize) or grow (up to maxSize) to fit
    float minSize = 18;
    float maxSize = 72;
    float lineSpacing = 1;
    bool richText = false;
    Vec2 shadowOffset{0, 0};
    Color shadowColor{0, 0, 0, 0};  // drop shadow, drawn when alpha > 0

    static void Describe(auto& t) {
        t.field("text", &Text::text);
        t.field("font", &Text::font);
        t.field("fontSize", &Text::fontSize);
        t.field("alignment", &Text::alignment);
        t.field("wrap", &Text::wrap);
        t.field("autoSize", &Text::autoSize);
        t.field("minSize", &Text::minSize);
        t.field("maxSize", &Text::maxSize);
        t.field("lineSpacing", &Text::lineSpacing);
        t.field("richText", &Text::richText);
        t.field("shadowOffset", &Text::shadowOffset);
        t.field("shadowColor", &Text::shadowColor);
    }
    std::string Validate() const override;
    void SetText(const std::string& s) { text = s; }

    // The layout for the current text and rectangle (recomputed when either changes).
    const TextLayout& Layout();
    Font* fontAsset();
    virtual const SpriteSheet* sheet() const { return nullptr; }

protected:
    struct Key {
        std::string text, font;
        float fontSize, minSize, maxSize, lineSpacing, w, h;
        int alignment;
        bool wrap, autoSize, rich;
        Color color;  // baked into the glyphs
        int sprites;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<Font> font_;
    std::string loadedFont_;
    bool fontFailed_ = false;
    Key key_{};
    bool hasLayout_ = false;
    TextLayout layout_;
};

class RichText : public Text {
    INK_COMPONENT(RichText, Text)
public:
    AssetRef<SpriteSheet> spriteSheet;
    RichText() { richText = true; }

    static void Describe(auto& t) { t.field("spriteSheet", &RichText::spriteSheet); }
    void Awake() override;
    const SpriteSheet* sheet() const override { return spriteSheet.get(); }
};

// Lays out `text` in a box of `w` x `h` canvas units. Exposed for tests and tools.
TextLayout LayoutText(Font& font, const std::string& text, float fontSize, float w, float h, TextAnchor align,
                      bool wrap, float lineSpacing, bool rich, Color base, int spriteCount);
TextLayout LayoutTextFit(Font& font, const std::string& text, float minSize, float maxSize, float w, float h,
                         TextAnchor align, bool wrap, float lineSpacing, bool rich, Color base, int spriteCount);

}  // namespace ink

INK_ENUM_NAMES(ink::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
               LowerCenter, LowerRight);
