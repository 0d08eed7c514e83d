/*
 * Turns pointer movement into the content's anchoredPosition.y, which is the only place the scroll
 * position is kept. Update starts tracking on a press inside the view, drags once the threshold is
 * passed, and glides on the remaining velocity after release. Position changes here go through
 * SetOffset, which clamps them.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_system.h"

namespace ink {

INK_REGISTER(ScrollView)

std::string ScrollView::Validate() const {
    if (dragThreshold < 0) return "dragThreshold: must be 0 or more";
    if (deceleration <= 0) return "deceleration: must be above 0";
    return {};
}

// Forgets the gesture, so a view enabled again neither resumes an old drag nor glides on.
void ScrollView::OnDisable() {
    tracking_ = dragging_ = false;
    velocity_ = 0;
}

float ScrollView::offset() const { return content ? content->anchoredPosition.y : 0; }

float ScrollView::minOffset() const {
    if (!content) return 0;
    float view = RectOf(const_cast<ScrollView&>(*this)).size().y;
    // A view of 800 with content of 2000 gives -1200. Shorter content gives 0, which pins it and
    // keeps the clamp's bounds in order.
    return std::min(0.0f, view - content->size().y);
}

void ScrollView::SetOffset(float y) {
    if (content) content->anchoredPosition.y = std::clamp(y, minOffset(), 0.0f);
}

void ScrollView::CenterOn(float y) {
    velocity_ = 0;
    SetOffset(RectOf(*this).size().y * 0.5f - y);
}

void ScrollView::Update() {
    Engine& e = engine();
    const Input& in = e.input;
    UiRect& view = RectOf(*this);
    Canvas* canvas = view.canvas();
    float scale = canvas ? canvas->scaleFactor() : 1;
    // Pointer height in the content's units (the view's own scale applied).
    float unit = view.CanvasRect().h > 0 && view.size().y > 0 ? view.CanvasRect().h / view.size().y : 1;
    // Only differences of this value are used, so the view's own position need not be subtracted.
    float pointer = in.position.y / (scale * unit);
    float dt = e.time.unscaledDeltaTime;

    if (in.pressed && view.ScreenRect().Contains(in.position)) {
        tracking_ = true;
        dragging_ = false;
        velocity_ = 0;
        startPointer_ = lastPointer_ = pointer;
        startOffset_ = offset();
    }
    if (tracking_ && in.held) {
        if (!dragging_ && std::fabs(pointer - startPointer_) * unit > dragThreshold) {
            dragging_ = true;
            // A drag is not a tap: the button under the finger lets go without a click.
            if (auto* ui = e.GetSystem<UiSystem>()) ui->CancelPress();
        }
        if (dragging_) {
            // Measured from the press, not added up per frame, so clamping at an end causes no
            // drift.
            SetOffset(startOffset_ + (pointer - startPointer_));
            if (dt > 0) velocity_ = velocity_ * 0.5f + 0.5f * (pointer - lastPointer_) / dt;
        }
        lastPointer_ = pointer;
        return;
    }
    if (tracking_ && !in.held) {
        tracking_ = false;
        if (!dragging_) velocity_ = 0;
        dragging_ = false;
    }
    if (velocity_ != 0 && dt > 0) {
        float before = offset();
        SetOffset(before + velocity_ * dt);
        // Exponential decay makes the slowdown independent of the frame rate.
        velocity_ *= std::exp(-deceleration * dt);
        // Stops at an end, or once it barely moves.
        if (offset() == before || std::fabs(velocity_) < 5) velocity_ = 0;
    }
}

}  // namespace ink
