/*
 * Turns a string into positioned glyphs and icons for labels, and loads the sprite sheets the
 * icons come from. Text::Layout gathers the settings into a key and returns the kept layout while
 * that key is unchanged; otherwise it calls LayoutText, or LayoutTextFit, which runs LayoutText at
 * several sizes. LayoutText has Parse decode text and tags into items, breaks them into lines and
 * places each line by the alignment. Positions count from the bottom-left corner of the label's
 * rectangle, y up, in the units of the font size.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Text)
INK_REGISTER(RichText)

// ---- sprite sheets ------------------------------------------------------------

std::shared_ptr<SpriteSheet> SpriteSheet::Load(Engine& e, const std::string& path) {
    // A malformed entry throws with its file and index, so a sheet loads whole or not at all.
    e.assets.RegisterLoader<SpriteSheet>([](Engine& en, const std::string& p) {
        std::string file = en.assets.Resolve(p).string();
        Json j;
        try {
            j = ParseJson(en.assets.ReadText(p));
        } catch (const nlohmann::json::exception& ex) {
            throw ContentError(file + ": not valid JSON: " + ex.what());
        }
        if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
            throw ContentError(file + ": field \"texture\": a sprite sheet needs a texture path");
        auto s = std::make_shared<SpriteSheet>();
        s->path = p;
        RegisterRenderAssets(en);
        s->texture = en.assets.Load<Texture>(j["texture"].get<std::string>());
        if (!j.contains("sprites") || !j["sprites"].is_array()) throw ContentError(file + ": field \"sprites\": expected a list");
        for (size_t i = 0; i < j["sprites"].size(); ++i) {
            const Json& c = j["sprites"][i];
            std::string where = file + ": field \"sprites[" + std::to_string(i) + "]\": ";
            if (!c.is_object() || !c.contains("rect") || !c["rect"].is_array() || c["rect"].size() != 4)
                throw ContentError(where + "expected {\"name\": ..., \"rect\": [x, y, w, h]}");
            Cell cell;
            cell.name = c.value("name", "");
            auto& r = c["rect"];
            for (int k = 0; k < 4; ++k)
                if (!r[size_t(k)].is_number()) throw ContentError(where + "rect values must be numbers");
            cell.px = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            // The texture must be loaded by now, since its size is the limit. A rect may touch the
            // edge: x = 192 with w = 64 passes in a texture 256 wide.
            if (cell.px.x < 0 || cell.px.y < 0 || cell.px.x + cell.px.w > float(s->texture->width) ||
                cell.px.y + cell.px.h > float(s->texture->height))
                throw ContentError(where + "rect lies outside the texture");
            s->sprites.push_back(cell);
        }
        return s;
    });
    return e.assets.Load<SpriteSheet>(path);
}

// Null and an empty string both mean no sheet. A ContentError from the load is passed on as a
// FieldError with the same message.
void Codec<AssetRef<SpriteSheet>>::Read(const Json& j, AssetRef<SpriteSheet>& v, ReadCtx& c) {
    v = {};
    if (j.is_null()) return;
    ExpectType(j, j.is_string(), "a sprite sheet path");
    v.path = j.get<std::string>();
    if (v.path.empty()) return;
    if (!c.engine) throw FieldError("", "sprite sheet read without an engine");
    try {
        v.ptr = SpriteSheet::Load(*c.engine, v.path);
    } catch (const ContentError& e) {
        throw FieldError("", e.what());
    }
}

// ---- layout -------------------------------------------------------------------

namespace {

struct Item {
    int cp = 0;       // 0: icon
    int sprite = -1;
    Color color;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes six or eight hex digits after an optional #. Without the last pair alpha stays 1, and out
// is untouched on failure. FF8000 gives 1, 128/255 = 0.502 and 0.
bool ParseHexColor(const std::string& s, Color& out) {
    std::string h = s;
    if (!h.empty() && h[0] == '#') h.erase(0, 1);
    if (h.size() != 6 && h.size() != 8) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < h.size() / 2; ++i) {
        int a = HexDigit(h[i * 2]), b = HexDigit(h[i * 2 + 1]);
        if (a < 0 || b < 0) return false;
        c[i] = float(a * 16 + b) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Decodes UTF-8 (bad bytes read as '?') and, when rich, the tags we know; unknown
// tags stay as written.
std::vector<Item> Parse(const std::string& s, bool rich, Color base, int spriteCount) {
    std::vector<Item> out;
    // The base colour is never popped, so back() has a value even after surplus closing tags.
    std::vector<Color> stack{base};
    for (size_t i = 0; i < s.size();) {
        if (rich && s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag.rfind("color=", 0) == 0) {
                    Color c;
                    std::string v = tag.substr(6);
                    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
                    if (ParseHexColor(v, c)) {
                        // Uses the label's alpha, not the enclosing tag's, so coloured parts fade
                        // with the label: 0.5 in the tag on a base of 0.5 gives 0.25.
                        c.a *= base.a;
                        stack.push_back(c);
                    } else handled = false;
                } else if (tag == "/color") {
                    if (stack.size() > 1) stack.pop_back();
                } else if (tag.rfind("sprite=", 0) == 0) {
                    std::string v = tag.substr(7);
                    char* end = nullptr;
                    long idx = std::strtol(v.c_str(), &end, 10);
                    // The number must fill the whole value: 3 is an index, while 3x leaves the tag
                    // as text.
                    if (end && *end == 0 && !v.empty() && idx >= 0 && idx < spriteCount) {
                        Item it;
                        it.sprite = int(idx);
                        it.color = Color(1, 1, 1, base.a);
                        out.push_back(it);
                    } else if (!(end && *end == 0 && !v.empty())) {
                        handled = false;
                    }
                    // A well-formed index without such a sprite draws nothing.
                } else {
                    handled = false;
                }
                // An unhandled tag, or a < without a closing >, falls through and is read as
                // ordinary characters.
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // The high bits of the lead byte give the sequence length: C3 A9 is two bytes, (3 << 6) |
        // 0x29 = 233. A stray continuation byte, or a sequence cut off by the end of the string,
        // uses up one byte as a question mark.
        unsigned char c = static_cast<unsigned char>(s[i]);
        int cp = '?';
        size_t n = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size()) { cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); n = 2; }
        else if ((c >> 4) == 14 && i + 2 < s.size()) { cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); n = 3; }
        else if ((c >> 3) == 30 && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            n = 4;
        }
        i += n;
        Item it;
        it.cp = cp;
        it.color = stack.back();
        out.push_back(it);
    }
    return out;
}

// An icon is a square one em high that sits a little below the baseline, like a
// capital letter with a descender's worth of room.
float IconSide(const Font& f, float size) { return f.Ascent(size) - f.Descent(size) * 0.3f; }
// Descent is negative, so it adds to the side and puts the bottom below the baseline: ascent 90
// and descent -20 give a side of 96 and a bottom of -9.
float IconBottom(const Font& f, float size) { return f.Descent(size) * 0.45f; }

// An icon gets 6% of the font size as spacing, half before and half after, because LayoutText
// starts its box 3% in.
float ItemAdvance(const Font& f, const Item& it, float size) {
    if (it.cp == 0) return IconSide(f, size) + size * 0.06f;
    return f.Advance(it.cp, size);
}

}  // namespace

// Works in three passes: parse, break into lines, place. A w or h of 0 sets no limit for overflow,
// and a w of 0 also turns wrapping off.
TextLayout LayoutText(Font& font, const std::string& text, float size, float w, float h, TextAnchor align, bool wrap,
                      float lineSpacing, bool rich, Color base, int spriteCount) {
    TextLayout L;
    L.fontSize = size;
    std::vector<Item> items = Parse(text, rich, base, spriteCount);
    // Break into lines: explicit newlines, and at spaces when wrapping.
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) into items
    std::vector<float> widths;
    // Kerns pairs of characters inside the range, but not next to icons. The running width and the
    // placement loop below must add up the same way, or wrapping, alignment and glyph positions
    // would disagree.
    auto widthOf = [&](size_t b, size_t e) {
        float x = 0;
        for (size_t i = b; i < e; ++i) {
            x += ItemAdvance(font, items[i], size);
            if (i + 1 < e && items[i].cp && items[i + 1].cp) x += font.Kern(items[i].cp, items[i + 1].cp, size);
        }
        return x;
    };
    // Trailing spaces would otherwise push centred and right-aligned lines to the left and could
    // count as overflow.
    auto trimmedEnd = [&](size_t b, size_t e) {
        while (e > b && items[e - 1].cp == ' ') --e;
        return e;
    };
    // Break at the last space once a non-space item would pass the right edge; the
    // running width is kept incrementally, so a label costs O(length).
    size_t lineStart = 0;
    size_t lastSpace = std::string::npos;
    float run = 0;  // width of items [lineStart, i)
    // Goes one step past the last item to close the final line, so empty text still has one line
    // and a height.
    for (size_t i = 0; i <= items.size(); ++i) {
        bool end = i == items.size();
        if (end || items[i].cp == '\n') {
            lines.emplace_back(lineStart, i);
            lineStart = i + 1;
            lastSpace = std::string::npos;
            run = 0;
            continue;
        }
        if (i > lineStart && items[i - 1].cp && items[i].cp) run += font.Kern(items[i - 1].cp, items[i].cp, size);
        run += ItemAdvance(font, items[i], size);
        if (items[i].cp == ' ') {
            lastSpace = i;
            continue;
        }
        // A leading space is no break point, as it would leave an empty line, and a word with no
        // space before it stays whole and may overflow. With characters 10 wide and w = 55, "aa bb
        // cc" breaks at the second space, when the first c brings run to 70.
        if (wrap && w > 0 && run > w + 1e-3f && lastSpace != std::string::npos && lastSpace > lineStart) {
            lines.emplace_back(lineStart, lastSpace);
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
            run = widthOf(lineStart, i + 1);
        }
    }
    float ascent = font.Ascent(size), descent = font.Descent(size);
    float advance = font.LineHeight(size) * lineSpacing;
    // The first line takes ascent to descent and each further one adds an advance: three lines
    // with 24 and 30 give 24 + 2 * 30 = 84.
    float total = lines.empty() ? 0 : (ascent - descent) + advance * float(lines.size() - 1);
    // The anchors count left to right, then top to bottom. With h = 100 and total = 40, top is
    // 100, 70 or 40 for the three rows.
    int col = int(align) % 3, row = int(align) / 3;
    float top = row == 0 ? h : row == 1 ? (h + total) * 0.5f : total;
    L.height = total;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto [b, e] = lines[li];
        e = trimmedEnd(b, e);
        float lw = widthOf(b, e);
        L.lineWidths.push_back(lw);
        L.width = std::max(L.width, lw);
        float x = col == 0 ? 0 : col == 1 ? (w - lw) * 0.5f : w - lw;
        float baseline = top - ascent - advance * float(li);
        for (size_t i = b; i < e; ++i) {
            const Item& it = items[i];
            TextGlyph g;
            g.codepoint = it.cp;
            g.sprite = it.sprite;
            g.x = x;
            g.baseline = baseline;
            g.color = it.color;
            float adv = ItemAdvance(font, it, size);
            if (it.cp == 0) {
                float side = IconSide(font, size);
                g.box = {x + size * 0.03f, baseline + IconBottom(font, size), side, side};
            } else {
                g.box = {x, baseline + descent, adv, ascent - descent};
            }
            // Spaces move the pen but leave no glyph, so an index into glyphs is not an index into
            // the text.
            if (it.cp != ' ') L.glyphs.push_back(g);
            x += adv;
            if (i + 1 < e && it.cp && items[i + 1].cp) x += font.Kern(it.cp, items[i + 1].cp, size);
        }
    }
    // The same 0.001 margin as in the wrap test, so rounding does not flag a line that was
    // accepted there.
    L.overflow = (w > 0 && L.width > w + 1e-3f) || (h > 0 && L.height > h + 1e-3f);
    return L;
}

// Tries the smaller size first and returns that layout, with overflow set, when even it does not
// fit.
TextLayout LayoutTextFit(Font& font, const std::string& text, float minSize, float maxSize, float w, float h,
                         TextAnchor align, bool wrap, float lineSpacing, bool rich, Color base, int spriteCount) {
    if (maxSize < minSize) std::swap(minSize, maxSize);
    TextLayout best = LayoutText(font, text, minSize, w, h, align, wrap, lineSpacing, rich, base, spriteCount);
    if (best.overflow) return best;
    // Largest whole size that fits; fitting is monotonic enough for a bisection.
    int lo = int(std::ceil(minSize)), hi = int(std::floor(maxSize));
    while (lo < hi) {
        // Rounding up lets the loop end: with lo = 20 and hi = 21, a mid of 20 that fits would
        // repeat for ever.
        int mid = (lo + hi + 1) / 2;
        TextLayout t = LayoutText(font, text, float(mid), w, h, align, wrap, lineSpacing, rich, base, spriteCount);
        if (t.overflow) hi = mid - 1;
        else lo = mid;
    }
    if (float(lo) > minSize) best = LayoutText(font, text, float(lo), w, h, align, wrap, lineSpacing, rich, base, spriteCount);
    return best;
}

// ---- components ---------------------------------------------------------------

std::string Text::Validate() const {
    if (fontSize <= 0) return "fontSize: must be positive";
    if (autoSize && (minSize <= 0 || maxSize < minSize)) return "minSize: auto-size needs 0 < minSize <= maxSize";
    try {
        LoadFont(engine(), font);
    } catch (const ContentError& e) {
        return std::string("font: ") + e.what();
    }
    return {};
}

// Loads on first use and again when the font name changes. loadedFont_ is set before the attempt,
// so a failure is remembered too: later calls return null without loading or logging again until
// the name changes.
Font* Text::fontAsset() {
    if (font_ && loadedFont_ == font) return font_.get();
    if (fontFailed_ && loadedFont_ == font) return nullptr;
    loadedFont_ = font;
    try {
        font_ = LoadFont(engine(), font);
        fontFailed_ = false;
    } catch (const ContentError& e) {
        font_.reset();
        fontFailed_ = true;
        engine().log.Error("Text on \"" + object().path() + "\": " + e.what());
    }
    return font_.get();
}

const TextLayout& Text::Layout() {
    Font* f = fontAsset();
    Vec2 sz = RectOf(*this).size();
    int spriteCount = sheet() ? int(sheet()->sprites.size()) : 0;
    // Settings that LayoutText reads must be in this key, or changing them would keep the old
    // layout. Colour is included because glyphs store it; for the sheet the count is enough, since
    // glyphs hold only sprite indices.
    Key k{text, font, fontSize, minSize, maxSize, lineSpacing, sz.x, sz.y, int(alignment), wrap, autoSize, richText, color, spriteCount};
    if (hasLayout_ && k == key_) return layout_;
    key_ = k;
    hasLayout_ = true;
    if (!f) {
        layout_ = {};
        return layout_;
    }
    layout_ = autoSize ? LayoutTextFit(*f, text, minSize, maxSize, sz.x, sz.y, alignment, wrap, lineSpacing, richText, color, spriteCount)
                       : LayoutText(*f, text, fontSize, sz.x, sz.y, alignment, wrap, lineSpacing, richText, color, spriteCount);
    return layout_;
}

// Gives a label without a sheet the default icons, if that file exists. A ContentError is logged
// here rather than thrown out of Awake.
void RichText::Awake() {
    if (!spriteSheet && engine().assets.Exists("ui/sprites/icons.json")) {
        try {
            spriteSheet.path = "ui/sprites/icons.json";
            spriteSheet.ptr = SpriteSheet::Load(engine(), spriteSheet.path);
        } catch (const ContentError& e) {
            engine().log.Error(e.what());
        }
    }
}

}  // namespace ink
