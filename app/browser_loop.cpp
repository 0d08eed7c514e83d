#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/game.h"

namespace ink::app {

namespace {

// The running game. It lives on the heap: main returns before the first frame.
struct Game {
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    double last = 0;
    std::string scene;
    int viewSerial = 0;
};
Game* game = nullptr;

// The page learns when each scene first showed (milliseconds since the page began
// loading) and takes its loading cover away.
EM_JS(void, inkway_scene_shown, (const char* name), {
    var scenes = Module.inkwayScenes || (Module.inkwayScenes = {});
    var key = UTF8ToString(name);
    if (!(key in scenes)) scenes[key] = performance.now();
    if (Module.onSceneShown) Module.onSceneShown(key);
});

// The page's view (index.html): the drawing buffer's size in pixels, the safe area's
// insets in CSS pixels and the scene's part of the drawing size, with a serial number
// that changes whenever one of them does.
EM_JS(int, inkway_view_serial, (), {
    var v = Module.inkwayView && Module.inkwayView();
    return v ? v.serial : 0;
});
EM_JS(void, inkway_view_read, (int* out, float* safe, float* sceneScale), {
    var v = Module.inkwayView();
    HEAP32[out >> 2] = v.width;
    HEAP32[(out >> 2) + 1] = v.height;
    HEAPF32[sceneScale >> 2] = v.sceneScale;
    var s = [v.safe.top, v.safe.right, v.safe.bottom, v.safe.left];
    for (var i = 0; i < 4; ++i) HEAPF32[(safe >> 2) + i] = s[i] * v.density;
});

// What the game took up, for the page (and its test) to compare with what it asked.
EM_JS(void, inkway_view_applied, (int serial, int width, int height), {
    Module.inkwayApplied = {serial: serial, width: width, height: height};
});

// The time the game's own work took in the last frames (update, drawing calls), for
// the page and its test: the frame's CPU cost, apart from the browser's drawing.
EM_JS(void, inkway_frame_cost, (double ms), {
    var c = Module.inkwayFrameCost || (Module.inkwayFrameCost = {recent: [], median: 0});
    c.recent.push(ms);
    if (c.recent.length >= 120) {
        var sorted = c.recent.slice().sort(function(a, b) { return a - b; });
        c.median = sorted[sorted.length >> 1];
        c.recent = [];
    }
});

EM_JS(void, inkway_game_stopped, (const char* why), {
    if (Module.onAbort) Module.onAbort(UTF8ToString(why));
});

void Stop(const std::string& why) {
    emscripten_cancel_main_loop();
    std::fprintf(stderr, "inkway: %s\n", why.c_str());
    inkway_game_stopped(why.c_str());
}

// Follows the page's view: the window (whose size is the drawing buffer's, in pixels,
// as the page sets the density itself), the safe area and the scene's drawing size,
// before the frame's events.
void FollowView(Engine& e) {
    int serial = inkway_view_serial();
    if (serial == 0 || serial == game->viewSerial) return;
    game->viewSerial = serial;
    int size[2] = {0, 0};
    float safe[4] = {0, 0, 0, 0};
    float sceneScale = 1;
    inkway_view_read(size, safe, &sceneScale);
    game->renderer->sceneScale = sceneScale;
    auto* window = static_cast<SDL_Window*>(game->renderer->window().sdlWindow());
    if (window && size[0] > 0 && size[1] > 0) SDL_SetWindowSize(window, size[0], size[1]);
    e.safeArea.top = safe[0];
    e.safeArea.right = safe[1];
    e.safeArea.bottom = safe[2];
    e.safeArea.left = safe[3];
    e.safeAreaFixed = true;
    Vec2 drawn = game->renderer->drawableSize();
    inkway_view_applied(serial, int(drawn.x), int(drawn.y));
}

void Frame() {
    Engine& e = *game->engine;
    double began = emscripten_get_now();
    try {
        FollowView(e);
        game->renderer->window().PumpEvents();
        if (e.quitRequested) {
            e.NotifyQuit();
            emscripten_cancel_main_loop();
            return;
        }
        double now = emscripten_get_now();
        float dt = std::min(float((now - game->last) / 1000.0), 0.1f);
        game->last = now;
        e.Step(dt);
    } catch (const std::exception& ex) {
        // A scene that fails to load later on (a bad level file) stops the game with a
        // message; the record was saved by every operation that changed it.
        Stop(ex.what());
        return;
    }
    inkway_frame_cost(emscripten_get_now() - began);
    const std::string& active = e.scenes().activeSceneName();
    if (active != game->scene) {
        game->scene = active;
        inkway_scene_shown(active.c_str());
    }
}

}  // namespace

int RunBrowserGame(const Options& o) {
    game = new Game;
    try {
        game->engine = std::make_unique<Engine>(MakeEngineDef(o));
        Engine& e = *game->engine;
        SetUpEngine(e, o);
        e.scenes().LoadSceneNow(o.scene.empty() ? inkway::kLoadingScene : o.scene);
        RendererDef def;
        def.window = true;
        def.width = o.width;
        def.height = o.height;
        def.resizable = false;  // the page sizes the canvas (FollowView), not SDL
        game->renderer = e.AddSystem(std::make_unique<Renderer>(e, def));
        ForwardBackKey(e);
        std::string error;
        if (!game->renderer->Open(&error)) throw std::runtime_error(error);
    } catch (const std::exception& ex) {
        Stop(ex.what());
        return 1;
    }
    game->last = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

}  // namespace ink::app
#endif  // __EMSCRIPTEN__
