#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"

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

EM_JS(void, inkway_game_stopped, (const char* why), {
    if (Module.onAbort) Module.onAbort(UTF8ToString(why));
});

void Stop(const std::string& why) {
    emscripten_cancel_main_loop();
    std::fprintf(stderr, "inkway: %s\n", why.c_str());
    inkway_game_stopped(why.c_str());
}

void Frame() {
    Engine& e = *game->engine;
    try {
        game->renderer->PumpEvents();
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
