// The renderer System: opens the window (engine/platform/window.h) and draws in its GL
// context (window backend) or draws nothing (null backend); finds the main camera, runs
// the camera rig, sets the engine's screen maths, builds particles and line ribbons and
// draws the scene.
//
// Frame contract for other systems drawing with raw GL (user interface, debug):
//   OnRender        the renderer (order -100) clears and draws the 3D scene first.
//   OnRenderOverlay the scene is done; on entry: the default framebuffer bound,
//                   viewport = whole drawable (engine.screenSize pixels), depth test
//                   and face culling off, blending on (SRC_ALPHA, ONE_MINUS_SRC_ALPHA),
//                   no program / vertex array bound. Leave the viewport as found.
//   OnPresent       the renderer reads the screenshot (if asked) and swaps.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/platform/window.h"

namespace ink {

class Engine;
class Camera;
class RendererComponent;

struct RendererDef {
    bool window = false;       // false: null backend, no window and no GL
    int width = 540;           // logical window size; headless: the screen size in pixels
    int height = 960;
    std::string title = "Inkway";
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;       // window backend without showing the window (benchmarks)
    // Screen orientations a phone may turn the window to, as SDL names them
    // ("Portrait", "LandscapeLeft PortraitUpsideDown", ...); empty leaves it to the device.
    std::string orientations;
};

struct RenderStats {
    // Per frame (both backends count what is or would be drawn).
    int drawCalls = 0;
    int triangles = 0;
    int opaque = 0;       // renderers drawn in each queue
    int transparent = 0;
    int culled = 0;       // outside the view
    int batched = 0;      // opaque renderers drawn inside a static batch (window backend)
    // Since start (window backend): mesh uploads and GPU buffer (re)allocations.
    int64_t meshUploads = 0;
    int64_t bufferAllocations = 0;
};

class Renderer : public System {
public:
    Renderer(Engine& e, const RendererDef& def);
    ~Renderer() override;

    // Opens the window and the GL 3.3 context (window backend) and builds the scene
    // shaders in it. False, with the reason in `error`, when no display or no GL is
    // available; the renderer then stays a null backend so the engine still runs.
    bool Open(std::string* error = nullptr);
    // Starts opening the window on a thread of its own, the scene shaders with it, so the
    // engine can set up and load meanwhile; Open then waits for it and takes the context
    // over to the calling thread. Call from the thread that will draw, before Open.
    void BeginOpen();

    // The window: its events, sizes and SDL handles. Never opened headless.
    Window& window() { return window_; }
    const Window& window() const { return window_; }

    bool hasContext() const { return window_.isOpen(); }
    // False while the phone has the app in the background: nothing is drawn then.
    bool canDraw() const { return window_.isOpen() && !window_.inBackground(); }
    bool headless() const { return !hasContext(); }
    Vec2 drawableSize() const { return window_.drawableSize(); }  // pixels (what engine.screenSize says)

    // The main camera: the first enabled Camera tagged "MainCamera", else the first.
    Camera* mainCamera() const;
    const RenderStats& stats() const { return stats_; }
    // The renderers of the last frame in the order they were (or, headless, would
    // have been) drawn: opaque front to back, then transparent back to front.
    const std::vector<RendererComponent*>& drawOrder() const { return drawOrder_; }

    // Asks for the next presented frame to be read back; fetch with TakeScreenshot.
    void RequestScreenshot() { screenshotRequested_ = true; }
    // Pixels of the last requested frame (RGBA, top row first); false when none.
    bool TakeScreenshot(std::vector<uint8_t>& rgba, int& w, int& h);
    // Writes the last requested frame as a PNG.
    bool SaveScreenshot(const std::string& pngPath, std::string* error = nullptr);

    // Builds the scene shaders' pipeline states now (window backend; a no-op headless),
    // so that the first frame of the next scene does not: loading screens call it.
    void WarmUp();
    // Compiles the scene shaders in the phone dialect (GLSL ES 3.00) on this context.
    bool CheckEsShaders(std::string* error = nullptr);

    // Scene look.
    Color clearColor{0.62f, 0.80f, 0.93f, 1};
    Color ambientColor{0.50f, 0.53f, 0.60f, 1};
    bool blobShadows = true;
    // The scene's drawing size as a part of the frame's (0.25 to 1). Below 1 the scene is
    // drawn smaller and stretched over the frame, and the interface is drawn on it at
    // full size: a screen too slow for all its pixels keeps sharp buttons and text.
    float sceneScale = 1;
    // Window backend: plain lit renderers that stand still (walls, floors) are merged
    // per material and drawn in one call each.
    bool staticBatching = true;

    // System hooks.
    void OnFrameBegin() override;
    void OnAfterLateUpdate() override;
    void OnRender() override;
    void OnPresent() override;

    struct Impl;

private:
    struct View;  // the main camera's, for one frame

    void InstallScreenMaths();
    ContextSetup SceneShaders();
    // The frame, in order (OnRender).
    void ResetStats();
    void ClearWithoutCamera(Color clear);
    void CollectItems(const View& v);
    void SortItems();
    bool BuildBlobShadows();
    void CountDrawCalls(bool haveBlobs);
    void DrawScene(const View& v, bool haveBlobs);

    Engine& engine_;
    RendererDef def_;
    Window window_;
    RenderStats stats_;
    std::vector<RendererComponent*> drawOrder_;
    std::unique_ptr<Impl> impl_;
    bool screenshotRequested_ = false;
    std::vector<uint8_t> shot_;
    int shotW_ = 0, shotH_ = 0;
};

}  // namespace ink
