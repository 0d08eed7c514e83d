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
        pressed = nextDown_ && !held;
        released = !nextDown_ && held;
        held = nextDown_;
        position = nextPos_;
    }
    bool rawDown() const { return nextDown_; }

private:
    bool nextDown_ = false;
    Vec2 nextPos_;
};

}  // namespace ink
