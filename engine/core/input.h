// The primary pointer (mouse, or the first finger of a touch screen) for the frame.
// Positions are in window pixels with the origin at the bottom left.
#pragma once
#include "engine/core/math.h"

namespace ink {

struct Input {
    bool pressed = false;   // went down this frame
    bool held = false;      // down this frame
    bool released = false;  // went up this frame
    Vec2 position;

    // Backends and scripted runs feed raw state once per frame; BeginFrame derives the edges.
    void Feed(bool down, Vec2 pos) { nextDown_ = down; nextPos_ = pos; }
    void BeginFrame() {
        // After a cancel the pointer must lift before it counts again: a finger left on
        // the glass through a pause does not carry on the dropped stroke.
        if (cancelled_ && !nextDown_) cancelled_ = false;
        if (cancelled_) nextDown_ = false;
        pressed = nextDown_ && !held;
        released = !nextDown_ && held;
        held = nextDown_;
        position = nextPos_;
    }
    bool rawDown() const { return nextDown_; }
    // Forgets the pointer without a release: a stroke under way when the app loses
    // focus ends as if it never happened, not as if the finger had lifted there.
    void Cancel() {
        pressed = held = released = false;
        cancelled_ = nextDown_ || cancelled_;
        nextDown_ = false;
    }

private:
    bool nextDown_ = false;
    bool cancelled_ = false;  // down when cancelled: ignored until it goes up
    Vec2 nextPos_;
};

}  // namespace ink
