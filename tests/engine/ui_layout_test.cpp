// Canvas scaling, anchored rectangles, canvas groups, images and the progress bar.
#include <gtest/gtest.h>

#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tween.h"
#include "engine/tween/tween.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Load errors quote the template name given here, and the bad-field test looks for it in the
// message.
Object* Build(Engine& e, const std::string& objectJson) {
    Template t{"test/ui.json", Json::parse(objectJson)};
    return BuildFromTemplate(e, t, nullptr, nullptr, nullptr);
}

// The path starts below `root`. Each step is dereferenced, so the object must exist and carry a
// UiRect.
UiRect* RectAt(Object* root, const std::string& path) { return root->transform().Find(path)->object().GetComponent<UiRect>(); }

// x and y are the lower left corner, with y pointing up. The small tolerance absorbs float
// rounding from the scaling.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

// MATCH is a bare placeholder, so this text is not valid JSON until LayoutJson has put a number
// there.
const char* kLayout = R"({
  "name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": MATCH}],
  "children": [
    {"name": "Centre", "components": [{"type": "UiRect", "sizeDelta": [200, 100]}]},
    {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                        "sizeDelta": [100, 50], "anchoredPosition": [-20, -30]}]},
    {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                       "sizeDelta": [-100, 400], "anchoredPosition": [0, 50]}],
     "children": [{"name": "Inset", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "sizeDelta": [-40, -40]}]}]}
  ]})";

std::string LayoutJson(float match) {
    std::string s = kLayout;
    // The search is case-sensitive, so it skips "matchWidthOrHeight" and finds the placeholder; 5
    // is the placeholder's length.
    s.replace(s.find("MATCH"), 5, std::to_string(match));
    return s;
}

}  // namespace

TEST(UiCanvas, ScalesCentredAndCornerRectanglesAtTwoWindowSizes) {
    struct Case {
        Vec2 screen;
        // 0 fits the reference width of 1080, 1 the reference height of 1920.
        float match;
        float scale;  // expected pixels per canvas unit
    };
    const Case cases[] = {
        {{540, 960}, 0, 0.5f},          // same aspect as the reference
        {{1080, 1920}, 1, 1.0f},
        {{720, 1600}, 0, 720.0f / 1080},   // a tall phone, fitted by width
        {{720, 1600}, 1, 1600.0f / 1920},  // the same phone, fitted by height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Engine e(test::QuietDef());
        // Set before the canvas is built, as the rectangles are read without running a frame.
        e.screenSize = c.screen;
        Object* root = Build(e, LayoutJson(c.match));
        auto* canvas = root->GetComponent<Canvas>();
        float s = c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        // The canvas takes up the slack on the axis that is not fitted: 720x1600 is 1080x2400
        // units when fitted by width, and 864x1920 when fitted by height.
        EXPECT_NEAR(canvas->size().x, c.screen.x / s, 0.01f);
        EXPECT_NEAR(canvas->size().y, c.screen.y / s, 0.01f);
        // The rectangle is 200x100 units about its middle, hence the 100 and 50 taken off. At
        // 540x960 the scale is 0.5, which gives (220, 455) and 100x50 pixels.
        ExpectRect(RectAt(root, "Centre")->ScreenRect(), c.screen.x / 2 - 100 * s, c.screen.y / 2 - 50 * s, 200 * s, 100 * s);
        // The top-right corner keeps its margins in canvas units, whatever the aspect.
        ExpectRect(RectAt(root, "Corner")->ScreenRect(), c.screen.x - 120 * s, c.screen.y - 80 * s, 100 * s, 50 * s);
        // A bottom strip stretched to the width less 50 each side, and a child inset by 20.
        float cw = c.screen.x / s;
        // CanvasRect is in canvas units, so the scale does not appear. On the 864-unit canvas the
        // strip is 764 wide.
        ExpectRect(RectAt(root, "Panel")->CanvasRect(), 50, 50, cw - 100, 400);
        // A sizeDelta of -40 on a stretched axis takes 20 off each side: the corner moves from 50
        // to 70, the height drops from 400 to 360 and the width loses 40 more.
        ExpectRect(RectAt(root, "Panel/Inset")->CanvasRect(), 70, 70, cw - 140, 360);
    }
}

TEST(UiCanvas, ScaleOfTheTransformScalesAboutThePivot) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    Object* root = Build(e, LayoutJson(0));
    UiRect* corner = RectAt(root, "Corner");
    // No frame is run after the change; the rectangle must follow the transform as soon as it is
    // read.
    corner->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Pivot at the top right: that corner stays, the rectangle shrinks towards it.
    ExpectRect(corner->ScreenRect(), 1080 - 20 - 50, 1920 - 30 - 25, 50, 25);
    // Children of a scaled parent shrink with it.
    UiRect* panel = RectAt(root, "Panel");
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    Rect inset = RectAt(root, "Panel/Inset")->CanvasRect();
    // At this size the canvas is 1080 wide, so the inset goes from 940x360 to 470x180 although its
    // own scale is untouched.
    EXPECT_NEAR(inset.w, (1080 - 140) * 0.5f, 0.01f);
    EXPECT_NEAR(inset.h, 360 * 0.5f, 0.01f);
}

TEST(UiCanvasGroup, AlphaMultipliesChildrenAndBlockingIsInherited) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    Object* root = Build(e, R"({
      "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Group", "components": [{"type": "CanvasGroup", "alpha": 0.5}, {"type": "UiRect", "sizeDelta": [400, 400]}],
        "children": [
          {"name": "Img", "components": [{"type": "Image", "color": [1, 0, 0, 0.8]}, {"type": "UiRect", "sizeDelta": [300, 300]}]},
          {"name": "Inner", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
           "children": [{"name": "Deep", "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [10, 10], "anchoredPosition": [300, 0]}]}]},
          {"name": "Own", "components": [{"type": "CanvasGroup", "alpha": 0.9, "ignoreParentGroups": true}, {"type": "Image"}]}
        ]}]})");
    auto img = [&](const char* p) { return root->transform().Find(p)->object().GetComponent<Image>(); };
    // The image's own 0.8 times the group's 0.5.
    EXPECT_NEAR(img("Group/Img")->EffectiveColor().a, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(img("Group/Img")->EffectiveColor().r, 1.0f);  // only alpha changes
    // Nested groups multiply: 1 * 0.5 * 0.5.
    EXPECT_NEAR(img("Group/Inner/Deep")->EffectiveColor().a, 0.25f, 1e-5f);
    // ignoreParentGroups cuts the chain at this group, so the outer 0.5 does not apply; otherwise
    // the result would be 0.45.
    EXPECT_NEAR(img("Group/Own")->EffectiveColor().a, 0.9f, 1e-5f);

    // Made here and not added to the engine: Raycast is called directly, with no frame run first.
    UiSystem ui(e);
    Vec2 centre{540, 960};
    EXPECT_EQ(ui.Raycast(centre), img("Group/Own"));  // last sibling is on top
    root->transform().Find("Group/Own")->object().SetActive(false);
    // Deep comes later in the tree than Img but sits 300 units to the right and is 10 wide, so it
    // does not cover the centre.
    EXPECT_EQ(ui.Raycast(centre), img("Group/Img"));
    // Set on Group, two levels below the canvas, yet it must stop hits on Img, which has no group
    // of its own. Own is still inactive, so nothing else is left to hit.
    root->transform().Find("Group")->object().GetComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(ui.Raycast(centre), nullptr);
}

TEST(UiImage, FillNativeSizeAspectAndProgressBar) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    Object* root = Build(e, R"({
      "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Coin", "components": [{"type": "Image", "sprite": "ui/sprites/icons.png", "preserveAspect": true},
                                        {"type": "UiRect", "sizeDelta": [400, 200]}]},
        {"name": "Bar", "components": [{"type": "ProgressBar", "maxValue": 10, "fill": "Canvas/Bar/Fill"}, {"type": "UiRect"}],
         "children": [{"name": "Fill", "components": [{"type": "Image", "imageType": "Filled"}]}]}
      ]})");
    auto* coin = root->transform().Find("Coin")->object().GetComponent<Image>();
    // A square sprite in a 2:1 box is letterboxed to a centred square.
    ExpectRect(coin->DrawRect(coin->rect().CanvasRect()), 540 - 100, 960 - 100, 200, 200);
    coin->SetNativeSize();
    // The native size replaces the 400x200 box with the sprite's own 128x128.
    EXPECT_EQ(coin->rect().sizeDelta, Vec2(128, 128));

    // The setter clamps out-of-range values to [0, 1], while the same kind of value in a template
    // is a load error, as the next test shows.
    coin->SetFillAmount(1.7f);
    EXPECT_EQ(coin->fillAmount(), 1.0f);
    coin->SetFillAmount(-0.2f);
    EXPECT_EQ(coin->fillAmount(), 0.0f);

    // The bar finds its image through the template's "fill" path, which includes the root's name.
    // Find, called on the root, leaves that name out.
    auto* bar = root->transform().Find("Bar")->object().GetComponent<ProgressBar>();
    auto* fill = root->transform().Find("Bar/Fill")->object().GetComponent<Image>();
    // Uses the maximum of 10 from the template: 6 / 10.
    bar->SetValue(6);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.6f);
    // The second argument sets the maximum along with the value; 12 / 10 = 1.2 is cut to 1.
    bar->SetValue(12, 10);  // over the top stays full
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    bar->SetValue(3, 0);    // no maximum: empty, not a division by zero
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
}

TEST(UiImage, BadFieldsAreLoadErrorsNamingTheField) {
    Engine e(test::QuietDef());
    // Each pair is one bad component and the field its error must name. "Hexagon" is an unknown
    // name, 2 lies outside the fill range, and the last sprite has no file behind it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Image", "fillAmount": 2})", "fillAmount"},
        {R"({"type": "Image", "fillMethod": "Radial360", "fillOrigin": 5})", "fillOrigin"},
        {R"({"type": "Image", "shape": "Hexagon"})", "shape"},
        {R"({"type": "Image", "sprite": "ui/sprites/missing.png"})", "sprite"},
    };
    for (auto& [comp, field] : cases) {
        SCOPED_TRACE(comp);
        try {
            // The component is placed on a child, so the message has to give the full path
            // Canvas/Img and not just the root.
            Build(e, std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Img", "components": [)") +
                         comp + "]}]}");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& ex) {
            // File, object and field are looked for separately, which leaves the wording of the
            // message free to change.
            std::string m = ex.what();
            EXPECT_NE(m.find("test/ui.json"), std::string::npos) << m;
            EXPECT_NE(m.find("Canvas/Img"), std::string::npos) << m;
            EXPECT_NE(m.find(field), std::string::npos) << m;
        }
    }
}

TEST(UiTween, AlphaAndFillMoveToTheirEndsAndStopWithTheirObject) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    Object* root = Build(e, R"({
      "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0}, {"type": "UiRect"}],
        "children": [{"name": "Bar", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 0.2,
                                                     "color": [1, 1, 1, 1]}, {"type": "UiRect"}]}]}]})");
    auto* group = root->transform().Find("Panel")->object().GetComponent<CanvasGroup>();
    auto* bar = root->transform().Find("Panel/Bar")->object().GetComponent<Image>();
    TweenAlpha(e.tweens(), *group, 1, 1)->SetEase(Ease::Linear);
    TweenFill(e.tweens(), *bar, 0.8f, 1)->SetEase(Ease::Linear);
    // Passing the bar as a Graphic makes this tween move its color.a, while the one on the group
    // moves CanvasGroup::alpha. It runs beside the fill tween on the same image.
    TweenAlpha(e.tweens(), static_cast<Graphic&>(*bar), 0.5f, 1)->SetEase(Ease::Linear);
    // Halfway through a linear second: 0 to 1 is at 0.5, 0.2 to 0.8 at 0.5, and 1 to 0.5 at 0.75.
    // The wide tolerance allows for time advancing in whole frames.
    e.RunSeconds(0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(bar->color.a, 0.75f, 0.02f);
    // Brings the total to 1.1 seconds, past the end, so the values must now be the exact targets
    // and not merely close.
    e.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.8f);
    EXPECT_FLOAT_EQ(bar->color.a, 0.5f);
    // The group has reached 1, so the image's own 0.5 comes through unchanged.
    EXPECT_NEAR(bar->EffectiveColor().a, 0.5f, 1e-5f);

    // Past the end the fill stays within [0, 1]; the component is the kill target.
    TweenFill(e.tweens(), *bar, 0, 1)->SetEase(Ease::InBack);
    // InBack first moves away from its goal, so on the way from 0.8 to 0 the fill begins by
    // rising.
    e.RunSeconds(0.2f);
    EXPECT_GE(bar->fillAmount(), 0.0f);
    EXPECT_LE(bar->fillAmount(), 1.0f);
    // Only the running fill tween is counted; the two that finished earlier on this image are
    // gone.
    EXPECT_EQ(e.tweens().Kill(bar), 1);

    TweenAlpha(e.tweens(), *group, 0, 1);
    // The tween just started targets the panel's CanvasGroup, which goes away with the panel.
    // Since the bar's tween was killed above, the count must drop to zero.
    e.Destroy(&root->transform().Find("Panel")->object());
    e.Step();
    e.Step();
    EXPECT_EQ(e.tweens().activeCount(), 0) << "a tween on a destroyed panel dies quietly";
}
