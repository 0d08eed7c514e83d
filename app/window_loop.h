// Runs the engine in a window (SDL2 + OpenGL), or sets up the headless renderer.
#pragma once
#include <string>

namespace ink {

class Engine;
class Renderer;

// The game is played upright: a phone does not turn its window.
inline constexpr char kOrientations[] = "Portrait";

struct WindowLoopOptions {
    int width = 540;
    int height = 960;
    std::string screenshotPath;  // set: render `frames` frames, write a PNG of the last, return
    int frames = 0;              // 0 = until quit
    bool vsync = true;
};

// Adds the window renderer and starts opening its window on a thread of its own, so the
// first scene loads beside it; RunWindowLoop (or Renderer::Open) waits for it.
Renderer* AddWindowRenderer(Engine& engine, const WindowLoopOptions& options);

// Opens the window and the renderer, then steps the engine with the real frame time
// (clamped) until quit, or for `frames` frames. Returns the process exit code
// (0 ok; 1 no window could be opened or the screenshot could not be written).
int RunWindowLoop(Engine& engine, const WindowLoopOptions& options);

// Adds the null renderer: the same components, camera maths and particles, no window.
void EnableHeadlessRendering(Engine& engine, int width = 540, int height = 960);

}  // namespace ink
