// The primary pointer (mouse, or the first finger of a touch screen) for the frame.
// Positions are in window pixels with the origin at the bottom left.
#pragma once
#include <cstdint>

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

// Turns mouse and finger events into the one pointer that Input holds. The window
// backend and scripted runs both feed it, so a touch plays the same either way: the
// first finger down is the pointer, any other finger is ignored until that one lifts,
// and a tap that goes down and up between two frames still shows as a press.
// Positions are in pixels from the bottom left, as Input's.
class PointerTracker {
public:
    void MouseDown(Vec2 pos) {
        mouseDown_ = true;
        pressSeen_ = true;
        fingerLast_ = false;
        mousePos_ = pos;
    }
    void MouseUp(Vec2 pos) {
        mouseDown_ = false;
        fingerLast_ = false;
        mousePos_ = pos;
        if (pressSeen_ && !lastFedDown_) releaseQueued_ = true;
    }
    void MouseMove(Vec2 pos) { mousePos_ = pos; }
    void FingerDown(int64_t id, Vec2 pos) {
        if (fingerDown_) return;  // only the first finger is the pointer
        fingerDown_ = true;
        finger_ = id;
        pressSeen_ = true;
        fingerLast_ = true;
        fingerPos_ = pos;
    }
    void FingerMove(int64_t id, Vec2 pos) {
        if (fingerDown_ && id == finger_) fingerPos_ = pos;
    }
    void FingerUp(int64_t id, Vec2 pos) {
        if (!fingerDown_ || id != finger_) return;
        fingerDown_ = false;
        fingerPos_ = pos;
        if (pressSeen_ && !lastFedDown_) releaseQueued_ = true;
    }
    bool fingerDown() const { return fingerDown_; }
    int64_t finger() const { return finger_; }

    // Frames: BeginFrame before the frame's events, EndFrame after them.
    void BeginFrame() {
        pressSeen_ = false;
        releaseNow_ = releaseQueued_;
        releaseQueued_ = false;
    }
    void EndFrame(Input& input) {
        bool down = fingerDown_ || mouseDown_;
        // A lifted finger keeps its last position, so its release lands where it was.
        Vec2 pos = fingerDown_ || (fingerLast_ && !mouseDown_) ? fingerPos_ : mousePos_;
        // A tap that went down and up between two frames still shows as a press.
        if (releaseQueued_) down = true;
        if (releaseNow_ && !pressSeen_) down = fingerDown_ || mouseDown_;
        input.Feed(down, pos);
        lastFedDown_ = down;
    }
    // The finger (or button) that was down is gone with the focus; when it comes
    // back it arrives as a new press.
    void Drop() {
        mouseDown_ = fingerDown_ = false;
        pressSeen_ = releaseQueued_ = releaseNow_ = lastFedDown_ = false;
    }

private:
    bool mouseDown_ = false;
    Vec2 mousePos_;
    int64_t finger_ = 0;
    bool fingerDown_ = false;
    Vec2 fingerPos_;
    bool pressSeen_ = false;      // went down during this frame's events
    bool releaseQueued_ = false;  // went up in the same frame it went down: up next frame
    bool releaseNow_ = false;
    bool lastFedDown_ = false;
    bool fingerLast_ = false;  // the last pointer event came from a finger
};

}  // namespace ink
