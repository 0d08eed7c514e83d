/*
 * Works out how an image is coloured, sized and placed from its own fields, its sprite and the
 * canvas groups above it. Results are computed on each call and not cached.
 */
#include "engine/ui/image.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_TYPE(Graphic)
INK_REGISTER(Image)

Color Graphic::EffectiveColor() const {
    Color c = color;
    c.a *= GroupStateOf(object()).alpha;
    return c;
}

std::string Image::Validate() const {
    if (radius < 0) return "radius: must not be negative";
    if (shadow < 0) return "shadow: must not be negative";
    if (fillAmount_ < 0 || fillAmount_ > 1) return "fillAmount: must be between 0 and 1";
    // A radial fill can start from any of four sides, a straight one from either of two ends.
    int origins = fillMethod == FillMethod::Radial360 ? 4 : 2;
    if (fillOrigin < 0 || fillOrigin >= origins) return "fillOrigin: out of range for this fill method";
    return {};
}

void Image::SetNativeSize() {
    if (!sprite) return;
    UiRect& r = RectOf(*this);
    // Stretched anchors keep their stretch; the size is what the sprite asks for.
    Vec2 parent = r.size() - r.sizeDelta;
    // With 300 units of stretch, a sprite 400 pixels wide gets a sizeDelta of 100.
    r.sizeDelta = Vec2{float(sprite->width), float(sprite->height)} - parent;
}

// A 2:1 sprite in a 300 x 100 rectangle is drawn 200 wide, 50 in from the left.
Rect Image::DrawRect(Rect r) const {
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.w <= 0 || r.h <= 0) return r;
    float aspect = float(sprite->width) / float(sprite->height);
    if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

}  // namespace ink
