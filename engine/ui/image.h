// Graphics of the user interface: the Graphic base (colour, pointer target) and
// Image, a sprite or a generated shape (rounded rectangle, circle) with an optional
// soft shadow and outline, drawn by a signed-distance shader, with fill modes for
// meters and timers.
#pragma once
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace ink {

class Graphic : public Component {
    INK_COMPONENT(Graphic, Component)
public:
    Color color = Color::White();
    bool raycastTarget = true;

    static void Describe(auto& t) {
        t.field("color", &Graphic::color);
        t.field("raycastTarget", &Graphic::raycastTarget);
    }
    UiRect& rect() { return RectOf(*this); }
    // The colour as drawn: alpha multiplied by the canvas groups above.
    Color EffectiveColor() const;
};

enum class ImageShape { Rect, RoundedRect, Circle };
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    INK_COMPONENT(Image, Graphic)
public:
    AssetRef<Texture> sprite;  // none: a plain shape in `color`
    ImageShape shape = ImageShape::Rect;
    float radius = 0;          // corner radius of RoundedRect, canvas units
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    float shadow = 0;          // soft shadow blur, canvas units; 0: none
    Color shadowColor{0, 0, 0, 0.35f};
    Vec2 shadowOffset{0, -10};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static void Describe(auto& t) {
        t.field("sprite", &Image::sprite);
        t.field("shape", &Image::shape);
        t.field("radius", &Image::radius);
        t.field("outlineWidth", &Image::outlineWidth);
        t.field("outlineColor", &Image::outlineColor);
        t.field("shadow", &Image::shadow);
        t.field("shadowColor", &Image::shadowColor);
        t.field("shadowOffset", &Image::shadowOffset);
        t.field("imageType", &Image::type);  // "type" names the component in content files
        t.field("fillMethod", &Image::fillMethod);
        t.field("fillAmount", &Image::fillAmount_);
        t.field("fillOrigin", &Image::fillOrigin);
        t.field("fillClockwise", &Image::fillClockwise);
        t.field("preserveAspect", &Image::preserveAspect);
        t.method("SetNativeSize", &Image::SetNativeSize);
    }
    std::string Validate() const override;

    // Kept in [0, 1].
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Clamp01(v); }
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    // Where the sprite is drawn inside `r` (letterboxed when preserveAspect).
    Rect DrawRect(Rect r) const;

private:
    float fillAmount_ = 1;
};

}  // namespace ink

INK_ENUM_NAMES(ink::ImageShape, Rect, RoundedRect, Circle);
INK_ENUM_NAMES(ink::ImageType, Simple, Filled);
INK_ENUM_NAMES(ink::FillMethod, Horizontal, Vertical, Radial360);
