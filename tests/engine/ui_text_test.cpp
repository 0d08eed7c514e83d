// Text layout: the inline sprite tag, colour tags, wrapping, alignment and auto-fit.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

struct TextLayoutTest : ::testing::Test {
    Engine e{test::QuietDef()};
    std::shared_ptr<Font> font = LoadFont(e, "regular");
    TextLayout Lay(const std::string& s, float size = 40, float w = 1000, float h = 200, TextAnchor a = TextAnchor::UpperLeft,
                   bool wrap = true, bool rich = true) {
        return LayoutText(*font, s, size, w, h, a, wrap, 1, rich, Color::White(), 1);
    }
};

int Icons(const TextLayout& L) {
    int n = 0;
    for (auto& g : L.glyphs) n += g.codepoint == 0;
    return n;
}

}  // namespace

TEST_F(TextLayoutTest, SpriteTagIsOneGlyphSizedIconInTheLine) {
    TextLayout L = Lay("Gold <sprite=0>");
    // "Gold" and one icon; the tag's own characters are not drawn.
    ASSERT_EQ(L.glyphs.size(), 5u);
    ASSERT_EQ(Icons(L), 1);
    const TextGlyph& icon = L.glyphs.back();
    EXPECT_EQ(icon.sprite, 0);
    const TextGlyph& d = L.glyphs[3];
    EXPECT_EQ(d.codepoint, 'd');
    // About as tall as a line of letters, square, after "Gold " on the same baseline.
    float letters = font->Ascent(40) - font->Descent(40);
    EXPECT_GT(icon.box.h, 0.75f * letters);
    EXPECT_LT(icon.box.h, 1.1f * letters);
    EXPECT_FLOAT_EQ(icon.box.w, icon.box.h);
    EXPECT_FLOAT_EQ(icon.baseline, d.baseline);
    EXPECT_GT(icon.box.x, d.x + font->Advance('d', 40) + font->Advance(' ', 40) * 0.5f);
    EXPECT_LT(icon.box.y, icon.baseline);                   // dips below the baseline a little
    EXPECT_GT(icon.box.y + icon.box.h, icon.baseline + font->Ascent(40) * 0.8f);  // reaches cap height
    // It takes room: text after it starts past its right edge.
    TextLayout after = Lay("Gold <sprite=0>x");
    EXPECT_GE(after.glyphs.back().x, icon.box.x + icon.box.w);
}

TEST_F(TextLayoutTest, TagsAreRichOnlyAndUnknownTagsStayAsWritten) {
    EXPECT_EQ(Icons(Lay("<sprite=0>", 40, 1000, 200, TextAnchor::UpperLeft, true, false)), 0);  // plain label
    EXPECT_EQ(Lay("<sprite=0>", 40, 1000, 200, TextAnchor::UpperLeft, true, false).glyphs.size(), 10u);
    EXPECT_EQ(Icons(Lay("<sprite=3>")), 0);   // the sheet has one sprite
    EXPECT_EQ(Lay("<b>x").glyphs.size(), 4u);  // not a tag we know: shown
    TextLayout c = Lay("<color=#ff0000>Re</color>d");
    ASSERT_EQ(c.glyphs.size(), 3u);
    EXPECT_EQ(c.glyphs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(c.glyphs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(c.glyphs[2].color, Color::White());
}

TEST_F(TextLayoutTest, WrapsAlignsAndFits) {
    const std::string words = "tap the screen to fill the meter as fast as you can";
    TextLayout one = Lay(words, 40, 100000, 200, TextAnchor::UpperLeft, false);
    ASSERT_EQ(one.lineWidths.size(), 1u);
    TextLayout wrapped = Lay(words, 40, 400, 1000);
    EXPECT_GT(wrapped.lineWidths.size(), 2u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, 400.0f);
    EXPECT_EQ(wrapped.glyphs.size(), one.glyphs.size());  // nothing lost at the breaks

    // Right alignment puts the end of each line at the right edge; centre splits the rest.
    TextLayout right = Lay("LEVEL 5", 40, 600, 100, TextAnchor::MiddleRight);
    const TextGlyph& last = right.glyphs.back();
    EXPECT_NEAR(last.x + font->Advance('5', 40), 600, 0.01f);
    TextLayout centre = Lay("LEVEL 5", 40, 600, 100, TextAnchor::MiddleCenter);
    EXPECT_NEAR(centre.glyphs.front().x, (600 - centre.lineWidths[0]) / 2, 0.01f);
    // Vertically centred: the line's ascent and descent sit evenly in the box.
    float top = centre.glyphs[0].baseline + font->Ascent(40), bottom = centre.glyphs[0].baseline + font->Descent(40);
    EXPECT_NEAR(100 - top, bottom, 0.01f);

    // Auto-fit: the largest size that fits a short box, and the smallest when nothing fits.
    TextLayout fit = LayoutTextFit(*font, words, 10, 80, 600, 100, TextAnchor::UpperLeft, true, 1, false, Color::White(), 0);
    EXPECT_FALSE(fit.overflow);
    EXPECT_LT(fit.fontSize, 80);
    EXPECT_TRUE(Lay(words, fit.fontSize + 1, 600, 100).overflow);
    TextLayout tiny = LayoutTextFit(*font, words, 30, 80, 50, 20, TextAnchor::UpperLeft, true, 1, false, Color::White(), 0);
    EXPECT_TRUE(tiny.overflow);
    EXPECT_EQ(tiny.fontSize, 30);
}

TEST(UiText, LabelRelaysOutWhenItsTextOrRectangleChanges) {
    Engine e(test::QuietDef());
    Object* o = e.CreateObject("Label");
    auto* t = o->AddComponent<RichText>();
    RectOf(*t).sizeDelta = {600, 100};
    t->text = "x <sprite=0>";
    EXPECT_EQ(t->Layout().glyphs.size(), 2u);  // the default icon sheet holds the coin
    t->SetText("12 <sprite=0> 3");
    EXPECT_EQ(t->Layout().glyphs.size(), 4u);
    float x = t->Layout().glyphs[0].x;
    t->alignment = TextAnchor::MiddleRight;
    EXPECT_GT(t->Layout().glyphs[0].x, x);
    t->font = "no-such-font";
    EXPECT_TRUE(t->Layout().glyphs.empty());
    EXPECT_NE(t->Validate().find("font"), std::string::npos);
}
