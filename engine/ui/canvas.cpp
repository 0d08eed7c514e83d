/*
 * Lays out interface rectangles and turns canvas units into screen pixels. ComputeLayout climbs to
 * the nearest parent with a canvas or rect, gets the frame from it, and LayoutIn places this rect
 * there by anchors, pivot and scale. ComputeLayout stores no result, so each query walks up again.
 * Layouts keep the pivot point as their origin, and CanvasRectOf converts that into a corner and
 * size.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Canvas)
INK_REGISTER(CanvasGroup)
INK_REGISTER(UiRect)

std::string Canvas::Validate() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return "referenceResolution: must be positive";
    if (matchWidthOrHeight < 0 || matchWidthOrHeight > 1) return "matchWidthOrHeight: must be between 0 and 1";
    return {};
}

// Pixels per canvas unit. A 2160 x 1920 screen against a 1080 x 1920 reference gives 2 when
// matching width, 1 when matching height and about 1.41 halfway.
float Canvas::scaleFactor() const {
    Vec2 s = engine().screenSize;
    if (s.x <= 0 || s.y <= 0) return 1;
    // Blend in log space, so that halfway between a 2x and a 0.5x fit is 1x.
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const { return engine().screenSize / scaleFactor(); }

Rect Canvas::safeRect() const {
    Vec2 full = size();
    float k = 1 / scaleFactor();
    const Engine::Insets& in = engine().safeArea;
    float l = std::max(0.0f, in.left) * k, r = std::max(0.0f, in.right) * k;
    float t = std::max(0.0f, in.top) * k, b = std::max(0.0f, in.bottom) * k;
    // Insets that would leave nothing are ignored rather than collapsing the interface.
    if (l + r >= full.x || t + b >= full.y) return {0, 0, full.x, full.y};
    // The rect starts at the bottom inset because y runs upward: at scale 2, 100 pixels at the
    // bottom put its origin at y = 50.
    return {l, b, full.x - l - r, full.y - t - b};
}

// Returns false and leaves out untouched when no projection is set or it reports failure. Viewport
// values are taken as fractions of the canvas, so 0.5 lands in the middle.
bool Canvas::WorldToCanvas(Vec3 world, Vec2& out) const {
    if (!engine().worldToViewport) return false;
    Vec3 vp;
    if (!engine().worldToViewport(world, vp)) return false;
    Vec2 c = size();
    out = {vp.x * c.x, vp.y * c.y};
    return true;
}

// Combines enabled groups from the object upward: alphas multiply, so 0.5 under 0.5 gives 0.25,
// and one false flag wins. ignoreParentGroups takes effect after all groups on the same object are
// counted.
GroupState GroupStateOf(const Object& o) {
    GroupState g;
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* cg : t->object().GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            g.alpha *= cg->alpha;
            g.interactable = g.interactable && cg->interactable;
            g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) break;
    }
    return g;
}

Canvas* UiRect::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->object().GetComponent<Canvas>()) return c;
    return nullptr;
}

UiRect::Layout UiRect::ComputeLayout() const {
    if (auto* own = object().GetComponent<Canvas>()) {
        // A canvas object's rectangle is the whole canvas.
        Layout L;
        L.size = own->size();
        L.origin = {pivot.x * L.size.x, pivot.y * L.size.y};
        return L;
    }
    ParentFrame f;
    bool found = false;
    for (const Transform* t = transform().parent(); t && !found; t = t->parent()) {
        const Object& po = t->object();
        // Canvas is tested before UiRect, so children of a canvas object lay out in its safe area,
        // not its full rectangle.
        if (auto* c = po.GetComponent<Canvas>()) {
            Rect safe = c->safeRect();
            f.min = safe.min();
            f.size = safe.size();
            found = true;
        } else if (auto* pr = po.GetComponent<UiRect>()) {
            f = pr->FrameFor(pr->ComputeLayout());
            found = true;
        }
    }
    // Outside any canvas: lay out against the screen.
    if (!found) f.size = engine().screenSize;
    return LayoutIn(f);
}

UiRect::Layout UiRect::LayoutIn(const ParentFrame& f) const {
    Vec2 aMin{f.min.x + anchorMin.x * f.size.x, f.min.y + anchorMin.y * f.size.y};
    Vec2 aMax{f.min.x + anchorMax.x * f.size.x, f.min.y + anchorMax.y * f.size.y};
    Layout L;
    // sizeDelta adds to the anchored span: in a 400-wide frame, anchors 0 to 1 with -40 give 360,
    // while equal anchors give sizeDelta itself.
    L.size = aMax - aMin + sizeDelta;
    Vec3 lp = transform().localPosition();
    Vec2 pivotInParent{Lerp(aMin.x, aMax.x, pivot.x) + anchoredPosition.x + lp.x,
                       Lerp(aMin.y, aMax.y, pivot.y) + anchoredPosition.y + lp.y};
    Vec3 ls = transform().localScale();
    const Layout& p = f.layout;
    L.origin = {p.origin.x + pivotInParent.x * p.scale.x, p.origin.y + pivotInParent.y * p.scale.y};
    L.scale = {p.scale.x * ls.x * feedbackScale, p.scale.y * ls.y * feedbackScale};
    return L;
}

Rect UiRect::CanvasRectOf(const Layout& L) const {
    float x0 = L.origin.x - pivot.x * L.size.x * L.scale.x;
    float y0 = L.origin.y - pivot.y * L.size.y * L.scale.y;
    float w = L.size.x * L.scale.x, h = L.size.y * L.scale.y;
    // A negative scale mirrors the rect: x0 = 100 with w = -50 becomes x0 = 50 with w = 50.
    if (w < 0) { x0 += w; w = -w; }
    if (h < 0) { y0 += h; h = -h; }
    return {x0, y0, w, h};
}

Rect UiRect::DrawnRectOf(const Rect& r, const Canvas& c) const {
    if (!fullBleed) return r;
    Rect safe = c.safeRect();
    Vec2 full = c.size();
    constexpr float kNear = 0.5f;  // canvas units
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    // Only edges lying on the safe area's edge stretch to the canvas edge. With the safe area
    // starting at 50, an edge at 50.2 becomes 0 and one at 60 stays.
    if (std::fabs(x0 - safe.x) < kNear) x0 = std::min(x0, 0.0f);
    if (std::fabs(y0 - safe.y) < kNear) y0 = std::min(y0, 0.0f);
    if (std::fabs(x1 - (safe.x + safe.w)) < kNear) x1 = std::max(x1, full.x);
    if (std::fabs(y1 - (safe.y + safe.h)) < kNear) y1 = std::max(y1, full.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect UiRect::CanvasRect() const { return CanvasRectOf(ComputeLayout()); }

Rect UiRect::ScreenRect() const {
    Rect r = CanvasRect();
    Canvas* c = canvas();
    // Without a canvas the layout was made against the screen, so it is already in pixels.
    float s = c ? c->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

// Adds a UiRect when the object has none, so calling it can change the object.
UiRect& RectOf(Component& c) {
    if (auto* r = c.object().GetComponent<UiRect>()) return *r;
    return *c.object().AddComponent<UiRect>();
}

}  // namespace ink
