// The window and its GL context (SDL), and what comes in through it each frame: the
// pointer (mouse and touch as one), the app's lifecycle, resizes and quitting, and the
// part of a phone's screen the interface keeps clear of. The renderer opens it with the
// drawing side it builds in the new context; headless runs never open one.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ink {

class Engine;
enum class AppEvent;

struct WindowDef {
    int width = 540;  // logical window size
    int height = 960;
    std::string title = "Inkway";
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // opened without showing it (benchmarks)
    // Screen orientations a phone may turn the window to, as SDL names them
    // ("Portrait", "LandscapeLeft PortraitUpsideDown", ...); empty leaves it to the device.
    std::string orientations;
};

// What the drawing side builds in a fresh context, on the thread that opens it.
struct ContextSetup {
    // Runs with the new context current; `ownThread` when the opening runs on a thread
    // of its own (and the context then goes to the drawing thread). The drawable size
    // in pixels. Returns why it failed, or nothing.
    std::function<std::string(bool ownThread, int width, int height)> prepare;
    // Drops what `prepare` made, with its context current: an opening that failed after
    // it, or one never taken over.
    std::function<void()> discard;
};

class Window {
public:
    Window(Engine& e, const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts opening on a thread of its own (the display connection, the GL driver and
    // the scene shaders take about a tenth of a second here) so the engine can set up and
    // load meanwhile. Call from the thread that will draw. Without threads (the browser)
    // it does nothing and Open does all the work.
    void BeginOpen(ContextSetup setup);
    // Opens the window and its context (OpenGL 3.3 core; WebGL 2 in the browser), or
    // takes over the one BeginOpen started, and makes the context current on this
    // thread. False, with the reason in `error`, when no display or no GL is available.
    bool Open(ContextSetup setup, std::string* error = nullptr);
    // Drops an opening in flight, the context and the window.
    void Close();

    bool isOpen() const { return context_ != nullptr; }
    // True between the phone's background and foreground notifications: the GL surface
    // may be gone then.
    bool inBackground() const { return inBackground_; }
    Vec2 drawableSize() const;  // pixels
    Vec2 size() const;          // logical window units
    void* sdlWindow() const { return window_; }    // SDL_Window*, null until open
    void* glContext() const { return context_; }   // SDL_GLContext, null until open

    // Reads the window's events (pointer, lifecycle, resize, quit) into the engine, and
    // its drawable size and safe area. Call once per frame before Engine::Step; does
    // nothing before the window's video has started.
    void PumpEvents();
    // Raw SDL events (const SDL_Event*) for systems that want them (text input, the
    // debug overlay).
    std::vector<std::function<void(const void* sdlEvent)>> onEvent;

    void Present();

    struct Opened;  // what an opening made (window.cpp)

private:
    static Opened OpenNow(const WindowDef& def, const ContextSetup& setup, bool handOver);
    static void Discard(Opened& o, const ContextSetup& setup);
    void HandleEvent(const void* sdlEvent);
    void ReportAppEvent(AppEvent ev);
    void UpdateSafeArea();

    Engine& engine_;
    WindowDef def_;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool video_ = false;       // SDL's video started by us
    bool inBackground_ = false;
    struct Opening;
    std::unique_ptr<Opening> opening_;  // BeginOpen's, until Open takes it over
    ContextSetup setup_;                            // the opening's, for discarding it
};

}  // namespace ink
