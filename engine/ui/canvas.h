// The user-interface layout: a Canvas scales a reference resolution (1080x1920,
// portrait) to the screen, and UiRect components place rectangles inside their
// parent's rectangle by anchors, pivot, size and offset. Canvas units are reference
// pixels; screen units are window pixels with the origin at the bottom left.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace ink {

class Canvas;

// An axis-aligned rectangle: x, y is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Vec2 size() const { return {w, h}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const Rect&) const = default;
};

class Canvas : public Component {
    INK_COMPONENT(Canvas, Component)
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height, between: blended
    int sortOrder = 0;                // higher canvases draw on top and take the pointer first

    static void Describe(auto& t) {
        t.field("referenceResolution", &Canvas::referenceResolution);
        t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        t.field("sortOrder", &Canvas::sortOrder);
    }
    std::string Validate() const override;

    // Screen pixels per canvas unit, for the current screen size.
    float scaleFactor() const;
    // The canvas size in canvas units (the whole screen).
    Vec2 size() const;
    // The part of the canvas clear of the screen's notch, corners and home indicator:
    // where the canvas's children lay out. In canvas units, origin bottom left.
    Rect safeRect() const;
    Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
    Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }
    // A world point through the main camera to canvas units; false without a camera.
    bool WorldToCanvas(Vec3 world, Vec2& out) const;
};

// Alpha, interaction and pointer blocking for everything under it.
class CanvasGroup : public Component {
    INK_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Describe(auto& t) {
        t.field("alpha", &CanvasGroup::alpha);
        t.field("interactable", &CanvasGroup::interactable);
        t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

// What the groups above an object allow: the product of their alphas, and whether
// its buttons may be used and whether it takes the pointer.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Object& o);

// A rectangle laid out in its parent's rectangle (the nearest ancestor with a UiRect,
// or the canvas). The object's local scale scales it about its pivot, and its local
// position x/y adds to anchoredPosition (so transform tweens move interface items).
class UiRect : public Component {
    INK_COMPONENT(UiRect, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};
    // Backgrounds and dimmers: where the rectangle meets the edge of the safe area its
    // picture goes on to the edge of the screen (layout and children are unchanged).
    bool fullBleed = false;

    static void Describe(auto& t) {
        t.field("anchorMin", &UiRect::anchorMin);
        t.field("anchorMax", &UiRect::anchorMax);
        t.field("pivot", &UiRect::pivot);
        t.field("sizeDelta", &UiRect::sizeDelta);
        t.field("anchoredPosition", &UiRect::anchoredPosition);
        t.field("fullBleed", &UiRect::fullBleed);
    }

    // Local layout: how canvas points map from this rect's own space (origin at the
    // pivot, unscaled units) and its unscaled size.
    struct Layout {
        Vec2 origin;     // canvas position of the pivot
        Vec2 scale{1, 1};
        Vec2 size;       // unscaled size
    };
    Layout ComputeLayout() const;
    // The parent's rectangle in its own space and its mapping to canvas units.
    struct ParentFrame {
        Vec2 min, size;
        Layout layout;
    };
    // Layout against a known parent frame (top-down walks avoid re-walking ancestors).
    Layout LayoutIn(const ParentFrame& parent) const;
    // The frame this rect offers its children.
    ParentFrame FrameFor(const Layout& own) const {
        return {{-pivot.x * own.size.x, -pivot.y * own.size.y}, own.size, own};
    }
    Rect CanvasRectOf(const Layout& L) const;
    // What is drawn: the rectangle, grown to the canvas edges where it bleeds.
    Rect DrawnRectOf(const Rect& canvasRect, const Canvas& c) const;

    Vec2 size() const { return ComputeLayout().size; }
    // The rectangle in canvas units, scales applied.
    Rect CanvasRect() const;
    // The rectangle in screen pixels (origin bottom left).
    Rect ScreenRect() const;
    Vec2 ScreenCenter() const { return ScreenRect().center(); }
    Canvas* canvas() const;

    // Extra visual scale about the pivot (button press feedback), not part of the transform.
    float feedbackScale = 1;
};

// The UiRect of an object, added on first use when the object has none.
UiRect& RectOf(Component& c);

}  // namespace ink
