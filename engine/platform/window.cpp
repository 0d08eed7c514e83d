#include "engine/platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <future>

#include "engine/core/engine.h"
#include "engine/platform/sdl_subsystems.h"

namespace ink {

struct Window::Opened {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool prepared = false;  // the drawing side was built in it
    std::string error;      // empty when opened
};

struct Window::Opening {
    std::future<Opened> result;
};

namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kNoContext = "cannot create a WebGL 2 context: ";
#else
constexpr const char* kNoContext = "cannot create an OpenGL 3.3 core context: ";
#endif

// Touch must not arrive twice: we read fingers ourselves and skip SDL's copies. Set on
// the thread that starts the opening, before the opening's thread reads them.
void SetWindowHints(const WindowDef& def) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The phone's back key reaches the game (as SDLK_AC_BACK) instead of closing it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Read when the window is created: a phone locks the turn to these.
    if (!def.orientations.empty()) SDL_SetHint(SDL_HINT_ORIENTATIONS, def.orientations.c_str());
}

// SDL's video, on the thread that starts the opening: on X11 its start-up switches the
// process's locale for a moment (to read the keyboard's compose table), which must not
// happen while another thread of ours reads or writes numbers. False, with the reason.
bool StartVideo(bool& started, std::string& error) {
    if (started) return true;
    if (StartSdlSubsystems(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    started = true;
    return true;
}

}  // namespace

// Closes what an opening made, on whichever thread asks.
void Window::Discard(Opened& o, const ContextSetup& setup) {
    if (o.context) SDL_GL_MakeCurrent(o.window, o.context);  // the drawing side frees its programs in it
    if (o.prepared && setup.discard) setup.discard();
    o.prepared = false;
    if (o.context) SDL_GL_DeleteContext(o.context);
    if (o.window) SDL_DestroyWindow(o.window);
    o.context = nullptr;
    o.window = nullptr;
}

// What opening needs neither the engine nor the calling thread for: the window, the GL
// context and the drawing side in it. `handOver`: running on a thread of its own, the
// opening then lets the context go for the thread that will draw.
Window::Opened Window::OpenNow(const WindowDef& def, const ContextSetup& setup, bool handOver) {
    Opened o;
    auto open = [&]() -> std::string {
#ifdef __EMSCRIPTEN__
        // The browser: WebGL 2, asked for as OpenGL ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#ifdef __EMSCRIPTEN__
        // The page chooses the drawing density and gives the window's size in pixels.
        Uint32 flags = SDL_WINDOW_OPENGL;
#else
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
        o.window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                    def.height, flags);
        if (!o.window) return std::string("cannot open a window: ") + SDL_GetError();
        o.context = SDL_GL_CreateContext(o.window);
        if (!o.context) return std::string(kNoContext) + SDL_GetError();
        SDL_GL_MakeCurrent(o.window, o.context);
        if (!setup.prepare) return {};
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(o.window, &w, &h);
        o.prepared = true;
        return setup.prepare(handOver, w, h);
    };
    o.error = open();
    if (!o.error.empty()) Discard(o, setup);
    if (handOver) {
        if (o.context) SDL_GL_MakeCurrent(o.window, nullptr);
        // SDL keeps per-thread storage (the current context, its error text) for every
        // thread that calls it; this one is not SDL's own, so it hands that back itself.
        SDL_TLSCleanup();
    }
    return o;
}

Window::Window(Engine& e, const WindowDef& def) : engine_(e), def_(def) {}

Window::~Window() { Close(); }

void Window::BeginOpen(ContextSetup setup) {
#ifndef __EMSCRIPTEN__
    if (isOpen() || opening_) return;
    SetWindowHints(def_);
    StartSdl();
    std::string error;
    if (!StartVideo(video_, error)) return;  // Open tries again and says why
    setup_ = std::move(setup);
    opening_ = std::make_unique<Opening>();
    opening_->result = std::async(std::launch::async, [def = def_, setup = setup_] { return OpenNow(def, setup, true); });
#else
    (void)setup;
#endif
}

bool Window::Open(ContextSetup setup, std::string* error) {
    if (isOpen()) return true;
    bool handedOver = opening_ != nullptr;
    Opened o;
    if (handedOver) {
        o = opening_->result.get();
        opening_.reset();
    } else {
        SetWindowHints(def_);
        if (StartVideo(video_, o.error)) o = OpenNow(def_, setup, false);
    }
    if (!o.error.empty()) {
        if (error) *error = o.error;
        return false;
    }
    window_ = o.window;
    context_ = o.context;
    if (handedOver) SDL_GL_MakeCurrent(o.window, o.context);
    SDL_GL_SetSwapInterval(def_.vsync ? 1 : 0);
    return true;
}

void Window::Close() {
    if (opening_) {
        Opened o = opening_->result.get();
        opening_.reset();
        Discard(o, setup_);
    }
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = window_ = nullptr;
    if (video_) StopSdlSubsystems(SDL_INIT_VIDEO);
    video_ = false;
}

Vec2 Window::drawableSize() const {
    if (!window_) return {float(def_.width), float(def_.height)};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::size() const {
    if (!window_) return {float(def_.width), float(def_.height)};
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {float(w), float(h)};
}

void Window::Present() {
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// ---- events -----------------------------------------------------------------

void Window::PumpEvents() {
    if (!video_) return;
    engine_.pointer.BeginFrame();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        HandleEvent(&ev);
        for (auto& f : onEvent) f(&ev);
    }
    engine_.pointer.EndFrame(engine_.input);
    engine_.screenSize = drawableSize();
    UpdateSafeArea();
}

void Window::HandleEvent(const void* raw) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    Vec2 win = size(), px = drawableSize();
    float sx = win.x > 0 ? px.x / win.x : 1, sy = win.y > 0 ? px.y / win.y : 1;
    // Window coordinates (top left, logical units) to pixels from the bottom left.
    auto toPixels = [&](float x, float y) { return Vec2{x * sx, px.y - y * sy}; };
    // Finger positions come normalised, top left.
    auto fingerPixels = [&] { return Vec2{ev.tfinger.x * px.x, (1 - ev.tfinger.y) * px.y}; };
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            engine_.pointer.MouseDown(toPixels(float(ev.button.x), float(ev.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            engine_.pointer.MouseUp(toPixels(float(ev.button.x), float(ev.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            engine_.pointer.MouseMove(toPixels(float(ev.motion.x), float(ev.motion.y)));
            break;
        case SDL_FINGERDOWN:
            engine_.pointer.FingerDown(ev.tfinger.fingerId, fingerPixels());
            break;
        case SDL_FINGERMOTION:
            engine_.pointer.FingerMove(ev.tfinger.fingerId, fingerPixels());
            break;
        case SDL_FINGERUP:
            engine_.pointer.FingerUp(ev.tfinger.fingerId, fingerPixels());
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReportAppEvent(ink::AppEvent::FocusLost);
            else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) ReportAppEvent(ink::AppEvent::Minimized);
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ReportAppEvent(ink::AppEvent::FocusGained);
            else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) ReportAppEvent(ink::AppEvent::Restored);
            else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED)
                engine_.screenSize = drawableSize();
            else if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                engine_.NotifyQuit();
                engine_.quitRequested = true;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // A phone may take the GL surface away once we are in the background.
            inBackground_ = true;
            ReportAppEvent(ink::AppEvent::WillEnterBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            inBackground_ = false;
            ReportAppEvent(ink::AppEvent::DidEnterForeground);
            break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            if (!engine_.quitRequested) engine_.NotifyQuit();
            engine_.quitRequested = true;
            break;
        default:
            break;
    }
}

void Window::ReportAppEvent(ink::AppEvent ev) { engine_.OnAppEvent(ev); }

void Window::UpdateSafeArea() {
    if (engine_.safeAreaFixed || !window_) return;
    auto* window = static_cast<SDL_Window*>(window_);
    // A full-screen window on a phone: what the display leaves usable (status bar,
    // notch, home indicator) is what the interface keeps clear of. A desktop window
    // has no such edges.
    Engine::Insets in;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        int d = SDL_GetWindowDisplayIndex(window);
        SDL_Rect all, usable;
        if (d >= 0 && SDL_GetDisplayBounds(d, &all) == 0 && SDL_GetDisplayUsableBounds(d, &usable) == 0) {
            Vec2 win = size(), px = drawableSize();
            float sx = win.x > 0 ? px.x / win.x : 1, sy = win.y > 0 ? px.y / win.y : 1;
            in.left = float(std::max(0, usable.x - all.x)) * sx;
            in.top = float(std::max(0, usable.y - all.y)) * sy;
            in.right = float(std::max(0, (all.x + all.w) - (usable.x + usable.w))) * sx;
            in.bottom = float(std::max(0, (all.y + all.h) - (usable.y + usable.h))) * sy;
        }
    }
    engine_.safeArea = in;
}

}  // namespace ink
