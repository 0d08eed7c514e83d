// An engine service that takes part in the frame (physics, rendering, audio, UI ...).
// Modules add their systems to the Engine; the core knows only this interface.
#pragma once

namespace ink {

class Engine;

class System {
public:
    virtual ~System() = default;
    virtual void OnFrameBegin() {}          // after input is read, before physics
    virtual void OnPhysicsStep(float) {}    // start of each fixed step
    virtual void OnAfterFixedHooks() {}     // after fixed hooks: trigger/contact callbacks
    virtual void OnAfterLateUpdate() {}     // after after-frame hooks (camera rigs)
    virtual void OnRender() {}              // the 3D scene
    virtual void OnRenderOverlay() {}       // user interface and debug overlay, on top
    virtual void OnPresent() {}             // swap buffers, screenshots
    virtual void OnFrameEnd() {}            // after end-of-frame routines and destruction
    virtual void OnSceneUnloaded() {}
    // The app went to the background or lost focus (OnPause), and came back (OnResume).
    // While paused the engine runs no game frames; OnPausedFrame runs in their place,
    // for work that must go on meanwhile (a network request finishing).
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnPausedFrame() {}
    int order = 0;                          // lower runs first within a phase
};

}  // namespace ink
