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
    int order = 0;                          // lower runs first within a phase
};

}  // namespace ink
