/*
 * Turns parsed options into a running game, either played once or walked through as a demo over
 * the listed maps. Both paths build an Engine from the options, add the services and the game to
 * it, load a scene, step frames and finish with NotifyQuit. The played run hands a window to
 * RunWindowLoop or steps headless by itself. The demo gives each map its own engine and save
 * folder and drives it with scripts. Services must be in place before the first scene loads.
 */
#include "app/startup.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/script_runner.h"
#include "engine/ui/text.h"
#include "game/script_hooks.h"

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "app/window_loop.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"
#endif
#include "game/game.h"
#include "game/screens.h"
#include "game/level/map_watcher.h"
#include "game/ui/fps_display.h"
#include "game/ui/save_notice.h"

namespace ink::app {

// An empty assets option leaves the root that EngineDef starts with, so only an explicit path
// overrides it.
EngineDef MakeEngineDef(const Options& o) {
    EngineDef d;
    if (!o.assets.empty()) d.assetsRoot = o.assets;
    d.headless = o.headless;
    d.seed = o.seed;
    return d;
}

void SetUpEngine(Engine& e, const Options& o) {
    PlatformConfig pc;
    pc.dataDir = o.dataDir;
    pc.probeUrl = o.probeUrl;
    // Any text other than the two known words, the empty string included, falls back to Auto.
    pc.network = o.network == "reachable" ? NetworkMode::Reachable
                 : o.network == "unreachable" ? NetworkMode::Unreachable
                                              : NetworkMode::Auto;
    EnablePlatform(e, pc);
    EnablePhysics(e);
    EnableAudio(e, o.headless);
    e.screenSize = {float(o.width), float(o.height)};
    if (o.safeAreaSet) {
        e.safeArea = {o.safeTop, o.safeRight, o.safeBottom, o.safeLeft};
        e.safeAreaFixed = true;
    }
    // The window backend adds its renderer when the window opens.
    if (o.headless) EnableHeadlessRendering(e, o.width, o.height);
    EnableUi(e);
    inkway::SetUpGame(e);
    {
        // Says on screen when progress cannot be saved, whatever the reason.
        Object* notice = e.CreateObject("SaveNotice");
        notice->AddComponent<inkway::SaveNotice>();
        // The objects made here exist before the callers load their first scene, so they are
        // marked to outlive scene changes.
        e.DontDestroyOnLoad(notice);
    }
    if (o.fps) {
        Object* overlay = e.CreateObject("FrameTime");
        overlay->AddComponent<inkway::FPSDisplay>();
        e.DontDestroyOnLoad(overlay);
    }
    if (o.watch) {
        Object* watcher = e.CreateObject("MapWatcher");
        watcher->AddComponent<inkway::MapWatcher>();
        e.DontDestroyOnLoad(watcher);
    }
}

// Does nothing when the engine has no renderer yet, so RunGame calls it after AddWindowRenderer.
// The handler keeps a reference to the engine, which must stay alive as long as the window can
// send events.
void ForwardBackKey(Engine& e) {
    Renderer* r = e.GetSystem<Renderer>();
    if (!r) return;
    r->window().onEvent.push_back([&e](const void* raw) {
        const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
        // Repeats are dropped, so holding the key down counts as one press.
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat &&
            (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
            inkway::PressBack(e);
    });
}

int RunGame(const Options& o) {
#ifdef __EMSCRIPTEN__
    // In a browser only a plain windowed game takes this path; headless and screenshot runs go on
    // below as on the desktop.
    if (!o.headless && o.screenshot.empty()) return RunBrowserGame(o);
#endif
    Engine e(MakeEngineDef(o));
    WindowLoopOptions w;
    w.width = o.width;
    w.height = o.height;
    w.frames = o.frames;
    w.screenshotPath = o.screenshot;
    // Without a count, RunWindowLoop would shoot its very first frame. With 30 it steps frames 0
    // to 29 and captures the last, giving the scene time to settle.
    if (!o.screenshot.empty() && w.frames <= 0) w.frames = 30;
    try {
        SetUpEngine(e, o);
        // The window opens beside the first scene's load.
        if (!o.headless) {
            AddWindowRenderer(e, w);
            ForwardBackKey(e);
        }
        e.scenes().LoadSceneNow(o.scene.empty() ? inkway::kLoadingScene : o.scene);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "inkway: %s\n", ex.what());
        return 1;
    }
    int rc = 0;
    try {
        if (o.headless) {
            int frames = o.frames > 0 ? o.frames : 600;
            for (int i = 0; i < frames && !e.quitRequested; ++i) e.Step();
            std::printf("ran %d frames of \"%s\"\n", frames, e.scenes().activeSceneName().c_str());
        } else {
            rc = RunWindowLoop(e, w);
        }
    } catch (const std::exception& ex) {
        // A scene that fails to load later on (a bad level file) ends the run cleanly;
        // the record was saved by every operation that changed it.
        std::fprintf(stderr, "inkway: %s\n", ex.what());
        rc = 1;
    }
    // Reached after an exception in the loop as well, so the game hears of the quit in both cases.
    e.NotifyQuit();
    return rc;
}

namespace {

// A fresh folder of the run's own under the system's temporary folder: demos running side
// by side (the test suite and a player's `make play`) never share or wipe each other's saves.
std::string PrivateTempFolder(const std::string& prefix) {
    // mkdtemp overwrites the six X characters in place, so path itself then holds the folder's
    // real name. An empty string tells the caller that no folder was made.
    std::string path = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    return mkdtemp(path.data()) ? path : std::string();
}

}  // namespace

// Prints one line per map and returns 0 only when no failure was counted. A map that throws or
// lacks its stroke is counted and the next one still runs.
int RunDemo(const Options& o) {
    // Every shipped map, in play order, with the reference stroke written beside it.
    const std::string saves = PrivateTempFolder("inkway-demo-");
    if (saves.empty()) {
        std::fprintf(stderr, "demo: cannot make a folder for its saves under %s\n",
                     std::filesystem::temp_directory_path().c_str());
        return 1;
    }
    // Serves only to read asset files; the maps are played on engines of their own.
    Engine probe(MakeEngineDef(o));
    probe.log.SetEcho(false);
    Json am;
    try {
        am = ParseJson(probe.assets.ReadText("config/asset_manager.json"));
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "demo: %s\n", ex.what());
        return 1;
    }
    const Json levels = am.value("levels", Json::array());
    int failures = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string map = levels[i].get<std::string>();
        // Cuts the five characters of ".json", so "map25.json" becomes "map25.solution.json". The
        // list's names must carry that ending.
        std::string solution = map.substr(0, map.size() - 5) + ".solution.json";
        Script s;
        Json stroke;
        try {
            stroke = ParseJson(probe.assets.ReadText(solution));
        } catch (const std::exception& ex) {
            std::printf("map %zu %-20s no reference stroke (%s)\n", i + 1, map.c_str(), ex.what());
            ++failures;
            continue;
        }
        // The stored level counts from 0 while the printed map number counts from 1.
        s.record = {{"CurrentLevel", int(i)}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
        s.steps = Json::array({Json{{"frames", 10}}, stroke, Json{{"until", "over"}, {"timeout", 60}}});
        // After a win: the tap meter, the launch and the plain reward.
        Script finale;
        finale.steps = Json::array({Json{{"until", "tapScreen"}, {"timeout", 10}}, Json{{"taps", 80}, {"every", 3}}});
        Script reward;
        reward.steps = Json::array({Json{{"press", "OnClick_NoThanks"}}, Json{{"frames", 5}}});
        Options run = o;
        run.headless = true;
        run.network = "reachable";  // the demo never waits on a probe
        // A folder per map keeps one map's gold and progress out of the next, whatever data folder
        // the options name.
        run.dataDir = saves + "/map" + std::to_string(i + 1);
        Engine e(MakeEngineDef(run));
        e.log.SetEcho(false);
        try {
            SetUpEngine(e, run);
            // Needs the services from SetUpEngine, and must come before the scene load so that the
            // game starts from this record.
            Preload(e, s);
            e.scenes().LoadSceneNow(inkway::kLevelScene);
            e.Step();
            // The runner keeps references to the engine and the script, so both are named locals
            // that outlive it.
            ScriptRunner walk(e, s);
            bool ok = walk.Run();
            Json d = inkway::DumpState(e);
            // With no character in the state the result is "?", which counts as not won.
            std::string state = d["character"].is_object() ? d["character"]["playerState"].get<std::string>() : "?";
            double walked = d["time"].get<double>();
            std::string line = ok ? state : "failed: " + walk.error();
            if (ok && state == "Win") {
                ScriptRunner fly(e, finale);
                if (fly.Run()) {
                    // Watch the height label (metres) until the win panel opens.
                    std::string height = "?";
                    // Gives up after 1800 frames. The reward press below is then tried anyway, and
                    // its result decides whether the map counts.
                    for (int f = 0; f < 60 * 30 && !inkway::Condition(e, "winPanel").value_or(false); ++f) {
                        e.Step();
                        for (auto* t : e.FindObjectsOfType<Text>())
                            if (t->text.size() > 1 && t->text.back() == 'm' && t->text.find(' ') == std::string::npos)
                                height = t->text;
                    }
                    // Taken from the snapshot made before the finale, so the difference covers the
                    // flight and the reward: 100 before and 150 after prints +50.
                    int gold = d["userData"]["Gold"].get<int>();
                    ScriptRunner pay(e, reward);
                    bool paid = pay.Run();
                    Json after = inkway::DumpState(e);
                    int earned = after["userData"]["Gold"].get<int>() - gold;
                    line = "Win, flew " + height + ", +" + std::to_string(earned) + " gold" + (paid ? "" : " (not paid)");
                    if (!paid) ++failures;
                } else {
                    line = "Win, finale failed: " + fly.error();
                    ++failures;
                }
            } else {
                ++failures;
            }
            std::printf("map %zu %-16s %s (walked %.1f s)\n", i + 1, map.c_str(), line.c_str(), walked);
        } catch (const std::exception& ex) {
            std::printf("map %zu %-16s error: %s\n", i + 1, map.c_str(), ex.what());
            ++failures;
        }
        e.NotifyQuit();
    }
    // Every map's engine has been destroyed by now, so none still uses the folder. The error code
    // keeps a failed removal from throwing, and the demo's result does not depend on it.
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
    std::printf("demo: %zu maps, %d not won\n", levels.size(), failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace ink::app
