// A vertical scrolling area: a finger dragged inside the view moves its content up and
// down, within the content's ends, and lets it glide on after the finger lifts. A drag
// is told from a tap by `dragThreshold`: once the finger has moved that far, the button
// it went down on is let go without a click.
//
//   { "type": "ScrollView", "content": "Screen/View/Content", "dragThreshold": 24 }
//
// The content is laid out from the view's bottom edge (anchors and pivot at y 0); its
// anchoredPosition.y runs from 0 (its bottom shown) down to view height - content height
// (its top shown).
#pragma once
#include "engine/ui/canvas.h"

namespace ink {

class ScrollView : public Component {
    INK_COMPONENT(ScrollView, Component)
public:
    Weak<UiRect> content;
    float dragThreshold = 24;  // canvas units
    float deceleration = 4;    // how fast a glide slows (1 / s)

    static void Describe(auto& t) {
        t.field("content", &ScrollView::content);
        t.field("dragThreshold", &ScrollView::dragThreshold);
        t.field("deceleration", &ScrollView::deceleration);
    }
    std::string Validate() const override;
    void OnDisable() override;
    void Update() override;

    // Shows the content's point at `y` (content units from its bottom) in the middle of
    // the view, as far as the ends allow.
    void CenterOn(float y);
    // Content offset now, and its range (lowest: the top shown).
    float offset() const;
    float minOffset() const;
    bool dragging() const { return dragging_; }

private:
    void SetOffset(float y);

    bool tracking_ = false, dragging_ = false;
    float startPointer_ = 0, startOffset_ = 0, lastPointer_ = 0;
    float velocity_ = 0;  // canvas units per second while gliding
};

}  // namespace ink
