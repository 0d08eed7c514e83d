#include "app/app.h"

#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "app/window_loop.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/game.h"
#include "game/script_hooks.h"

namespace ink::app {

namespace {

int RunScript(const Options& o) {
    Script script;
    try {
        script = LoadScript(o.script);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "inkway: %s\n", ex.what());
        return 2;
    }
    Options run = o;
    if (script.seeded) run.seed = script.seed;
    if (!script.network.empty()) run.network = script.network;
    if (!script.probe.empty()) run.probeUrl = script.probe;
    // With --screenshot the run is drawn in a window (Xvfb will do) so its frames can
    // be looked at; time still advances by the fixed frame step.
    bool window = !o.screenshot.empty();
    run.headless = !window;
    EngineDef def = MakeEngineDef(run);
    def.headless = true;
    Engine e(def);
    e.log.SetEcho(false);
    int rc = 0;
    std::string failure;
    try {
        SetUpEngine(e, run);
        Renderer* renderer = nullptr;
        if (window) {
            // Opened beside the load, taken over before the first frame.
            RendererDef rd;
            rd.window = true;
            rd.width = run.width;
            rd.height = run.height;
            rd.vsync = false;
            rd.orientations = kOrientations;
            renderer = e.AddSystem(std::make_unique<Renderer>(e, rd));
            renderer->BeginOpen();
        }
        Preload(e, script);
        e.scenes().LoadSceneNow(script.loading ? inkway::kLoadingScene : inkway::kLevelScene);
        if (renderer) {
            std::string err;
            if (!renderer->Open(&err)) throw std::runtime_error("no window for screenshots: " + err);
        }
        e.Step();  // the steps begin after the scene's first frame
        ScriptRunner runner(e, script);
        if (renderer) {
            runner.shoot = [&e, renderer](const std::string& path, std::string& error) {
                renderer->RequestScreenshot();
                e.Step();
                if (!renderer->SaveScreenshot(path, &error)) return false;
                std::fprintf(stderr, "wrote %s\n", path.c_str());
                return true;
            };
        }
        if (!runner.Run()) {
            failure = runner.error();
            rc = 1;
        }
        if (renderer && rc == 0) {
            std::string err;
            if (!runner.shoot(o.screenshot, err)) {
                failure = "screenshot: " + err;
                rc = 1;
            }
        }
    } catch (const std::exception& ex) {
        failure = ex.what();
        rc = 1;
    }
    if (o.dumpState) {
        Json dump;
        try {
            dump = inkway::DumpState(e);
        } catch (const std::exception& ex) {
            dump["dumpError"] = ex.what();
        }
        if (!failure.empty()) dump["error"] = failure;
        std::printf("%s\n", DumpJson(dump, 2).c_str());
    }
    if (!failure.empty()) std::fprintf(stderr, "inkway: %s\n", failure.c_str());
    e.NotifyQuit();
    return rc;
}

}  // namespace

int Main(int argc, char** argv) {
    Options o;
    std::string err;
    if (!ParseOptions(argc, argv, o, err)) {
        std::fprintf(stderr, "inkway: %s\n%s", err.c_str(), UsageText());
        return 2;
    }
    if (o.help) {
        std::printf("%s", UsageText());
        return 0;
    }
    // Whatever stops the start (a bad project file, a scene that cannot be built, a
    // device that refuses), the player gets a message and a failing status, not an abort.
    try {
        if (!o.script.empty()) return RunScript(o);
        if (o.demo) return RunDemo(o);
        return RunGame(o);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "inkway: %s\n", ex.what());
    } catch (...) {
        std::fprintf(stderr, "inkway: stopped by an unknown error\n");
    }
    return 1;
}

}  // namespace ink::app
