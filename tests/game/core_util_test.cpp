// Shared helpers: country codes, weighted picks, time text, canvas positions, fitting.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/core/util.h"
#include "game/core/utils.h"
#include "support/test_engine.h"

using namespace ink;
using inkway::SystemLanguage;
using inkway::Util;
using inkway::util::Utils;

// Checks the shared helpers by calling them on tables of inputs whose results can be worked out by
// hand. Most tests need no engine. The canvas and sprite-fitting ones start a quiet engine,
// because they read a screen size, a world-to-viewport hook or an image's rectangle. The
// explicit-size canvas functions are pinned first, then the overloads that take a Canvas are held
// to the same numbers. The last two tests tie the shader ids to the material that uses them.
TEST(Util, CountryCodesByLanguage) {
    // 43 entries fit the values 0 to 42, with Unknown last at 42. The cases 43 and -1 below lie
    // just outside that range and must fall back to US instead of reading past the table.
    EXPECT_EQ(Util::COUTRY_CODES.size(), 43u);
    struct Case { SystemLanguage language; const char* code; };
    const Case cases[] = {
        {SystemLanguage::Afrikaans, "ZA"},         {SystemLanguage::Czech, "HK"},
        {SystemLanguage::Greek, "JR"},             {SystemLanguage::Faroese, "FU"},
        {SystemLanguage::English, "US"},           {SystemLanguage::Vietnamese, "VN"},
        {SystemLanguage::ChineseTraditional, "CN"}, {SystemLanguage::Unknown, "US"},
        {SystemLanguage(43), "US"},                {SystemLanguage(-1), "US"},
    };
    for (auto& c : cases) EXPECT_EQ(Util::ToCountryCode(c.language), c.code) << int(c.language);
    // Pins the numeric values, so an enumerator inserted or removed in the middle of the list
    // shows up here.
    EXPECT_EQ(int(SystemLanguage::Unknown), 42);
    EXPECT_EQ(int(SystemLanguage::Slovak), 32);
}

TEST(Util, PercentRandomPicksTheFirstRunningSumThatReachesR) {
    struct Case { std::vector<float> percents; float r; int index; };
    // The sums are percentages and are not normalised. For {10, 10} they are 10 and 20, so r 0.15
    // gives index 1, and 0.21, which no sum reaches, falls back to the last index. For {0, 50,
    // 50}, r 0 is already reached by the first sum of 0, so an entry of zero weight can be picked.
    // An empty list gives -1.
    const Case cases[] = {
        {{30, 70}, 0.0f, 0},  {{30, 70}, 0.3f, 0},  {{30, 70}, 0.31f, 1}, {{30, 70}, 1.0f, 1},
        {{10, 10}, 0.05f, 0}, {{10, 10}, 0.15f, 1}, {{10, 10}, 0.21f, 1}, {{10, 10}, 1.0f, 1},
        {{0, 50, 50}, 0.0f, 0}, {{0, 50, 50}, 0.7f, 2}, {{}, 0.5f, -1},
    };
    for (auto& c : cases) EXPECT_EQ(Util::PercentRandom(c.percents, c.r), c.index) << "r=" << c.r;
}

TEST(Util, PercentRandomDrawsFromTheGivenSource) {
    // Equal seeds give equal streams. Passing the source itself must match passing one Value()
    // from its twin, so each pick has to use up exactly one draw or the two would drift apart.
    Random a(7), b(7);
    std::vector<float> p{25, 25, 25, 25};
    int seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        int got = Util::PercentRandom(p, a);
        ASSERT_EQ(got, Util::PercentRandom(p, b.Value()));
        ++seen[got];
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

TEST(Util, ConvertToTimeFormat) {
    struct Case { int t; const char* text; };
    // The sign does not count towards the two digits: -5 becomes "-05", where printf's %02d would
    // give "-5". Longer numbers keep their digits, so 120 is not turned into minutes.
    const Case cases[] = {{5, "05"}, {-5, "-05"}, {12, "12"}, {-12, "-12"}, {0, "00"},
                          {9, "09"}, {-9, "-09"}, {10, "10"}, {-10, "-10"}, {120, "120"}};
    for (auto& c : cases) EXPECT_EQ(Util::ConvertToTimeFormat(c.t), c.text) << c.t;
}

TEST(Util, ClampRemapAndReplacements) {
    // Each component is clamped by its own limits: -5 rises to 0, 5 stays, 50 drops to 10.
    EXPECT_EQ(Util::Clamp({-5, 5, 50}, {0, 0, 0}, {10, 10, 10}), Vec3(0, 5, 10));
    EXPECT_EQ(Util::Clamp({5, 5, 5}, {8, 0, 0}, {2, 10, 1}), Vec3(8, 5, 1));  // min wins when crossed
    EXPECT_FLOAT_EQ(Util::Remap(15, 0, 10, 0, 100), 150);  // not clamped
    // The output range may run backwards: 2.5 is a quarter of the way, so 100 falls by 25 to 75.
    EXPECT_FLOAT_EQ(Util::Remap(2.5f, 0, 10, 100, 0), 75);
    EXPECT_EQ(Util::SetY({1, 2, 3}, 0), Vec3(1, 0, 3));
    EXPECT_EQ(Util::Multiply({1, 2, 3}, 2, 3, 4), Vec3(2, 6, 12));
    EXPECT_EQ(Util::SetAlpha(Color(0.2f, 0.4f, 0.6f, 1), 0.5f), Color(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST(Util, CanvasPositionsAreRelativeToTheCentre) {
    Engine e(test::QuietDef());
    // The screen is half the canvas size on both axes, so one pixel covers two canvas units.
    e.screenSize = {540, 960};
    Vec2 canvas{1080, 1920};
    // The viewport's z of 7 is dropped; the result is flat.
    EXPECT_EQ(Util::ViewportToCanvasPosition(canvas, {0.5f, 0.5f, 7}), Vec3(0, 0, 0));
    EXPECT_EQ(Util::ViewportToCanvasPosition(canvas, {0, 1, 0}), Vec3(-540, 960, 0));
    // 540 of 540 pixels is the right edge, (1 - 0.5) * 1080 = 540. 240 of 960 is a quarter up,
    // (0.25 - 0.5) * 1920 = -480.
    EXPECT_EQ(Util::ScreenToCanvasPosition(e, canvas, {540, 240}), Vec3(540, -480, 0));

    // Headless, without a camera: the centre.
    e.worldToViewport = nullptr;
    EXPECT_EQ(Util::WorldToCanvasPosition(e, canvas, {3, 0, 4}), Vec3(0, 0, 0));
    e.worldToViewport = [](Vec3 w, Vec3& out) {
        out = {w.x / 10, w.z / 10, 5};
        return w.y >= 0;  // "behind the camera" below the floor
    };
    EXPECT_EQ(Util::WorldToCanvasPosition(e, canvas, {10, 0, 0}), Vec3(540, -960, 0));
    // The hook still fills in a position here, but its false return makes the result the centre.
    EXPECT_EQ(Util::WorldToCanvasPosition(e, canvas, {10, -1, 0}), Vec3(0, 0, 0));
}

TEST(Util, CanvasOverloadsUseTheCanvasSize) {
    Engine e(test::QuietDef());
    e.screenSize = {540, 960};
    auto* canvas = e.CreateObject("Canvas")->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};  // half scale: 1080 x 1920 canvas units
    // The numbers below hold only for this size, so the test stops here if the scaler gives
    // another.
    ASSERT_EQ(canvas->size(), Vec2(1080, 1920));
    EXPECT_EQ(Util::ScreenToCanvasPosition(*canvas, {540, 240}), Vec3(540, -480, 0));
    EXPECT_EQ(Util::ViewportToCanvasPosition(*canvas, {0, 0, 0}), Vec3(-540, -960, 0));
    e.worldToViewport = [](Vec3, Vec3& out) { out = {0.75f, 0.25f, 1}; return true; };
    EXPECT_EQ(Util::WorldToCanvasPosition(*canvas, {1, 2, 3}), Vec3(270, -480, 0));
}

TEST(Utils, FixedScalePutsTheSpriteInAndFitsTheImage) {
    Engine e(test::QuietDef());
    Object* root = e.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    auto* image = e.CreateObject("Icon", &root->transform())->AddComponent<Image>();
    AssetRef<Texture> wide{"sprites/wide.png", Texture::FromPixels(200, 100, std::vector<uint8_t>(200 * 100 * 4))};
    // The width already fits, but 100 is higher than 40, so both sides are scaled by 0.4 to 80 x
    // 40.
    Utils::FixedScale(*image, wide, {300, 40});
    EXPECT_EQ(image->sprite.get(), wide.get());
    EXPECT_EQ(RectOf(*image).size(), Vec2(80, 40));
    Utils::FixedScale(*image, wide, {1000, 1000});  // back to the native size, not enlarged
    EXPECT_EQ(RectOf(*image).size(), Vec2(200, 100));
}

TEST(Utils, FixedScaleShrinksToWidthThenHeight) {
    struct Case { Vec2 sprite, box, size; };
    // The height is checked after the width has been applied: 200 x 400 first becomes 100 x 200,
    // then 50 x 100.
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}},
        {{200, 100}, {300, 40}, {80, 40}},
        {{50, 20}, {100, 100}, {50, 20}},  // never enlarged
        {{200, 400}, {100, 100}, {50, 100}},
    };
    for (auto& c : cases) {
        Vec2 got = Utils::FixedScaleSize(c.sprite, c.box);
        EXPECT_FLOAT_EQ(got.x, c.size.x) << c.sprite.x << "x" << c.sprite.y << " in " << c.box.x << "x" << c.box.y;
        EXPECT_FLOAT_EQ(got.y, c.size.y) << c.sprite.x << "x" << c.sprite.y << " in " << c.box.x << "x" << c.box.y;
    }
}

TEST(Utils, ShaderPropertyIdsAreStablePerName) {
    EXPECT_EQ(Utils::SHADER_COLOR, inkway::util::PropertyToID("_BaseColor"));
    EXPECT_EQ(Utils::SHADER_BASE_MAP, inkway::util::PropertyToID("_BaseMap"));
    EXPECT_NE(Utils::SHADER_COLOR, Utils::SHADER_BASE_MAP);
    int other = inkway::util::PropertyToID("_UtilsTestProperty");
    EXPECT_NE(other, Utils::SHADER_COLOR);
    EXPECT_NE(other, Utils::SHADER_BASE_MAP);
    EXPECT_EQ(inkway::util::PropertyToID("_UtilsTestProperty"), other);
}

TEST(Utils, ShaderPropertyIdsReachTheMaterial) {
    ink::Material m(ink::ShaderKind::Lit, ink::Color::White());
    ink::Color teal{0.1f, 0.6f, 0.5f, 0.25f};
    m.SetColor(Utils::SHADER_COLOR, teal);
    EXPECT_FLOAT_EQ(m.color().g, teal.g) << "the colour the renderer draws with";
    EXPECT_FLOAT_EQ(m.color().a, teal.a);
    EXPECT_FLOAT_EQ(m.GetColor(Utils::SHADER_COLOR).b, teal.b);
    auto tex = std::make_shared<ink::Texture>();
    m.SetTexture(Utils::SHADER_BASE_MAP, tex);
    EXPECT_EQ(m.mainTexture(), tex);
    // Both lookups must give the same id, or a colour set through the Utils constant would miss
    // the one the material draws with.
    EXPECT_EQ(Utils::SHADER_COLOR, ink::Material::PropertyToID("_BaseColor"));
}
