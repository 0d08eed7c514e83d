// Shared by the level benchmarks: an engine set up as the game sets itself up (window
// or headless), a shipped map loaded as the level scene, and its reference stroke
// drawn so that the character is walking past the guards when the figures are taken.
#pragma once
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "game/game.h"
#include "game/script_hooks.h"

namespace bench {

struct Level {
    ink::app::Options options;
    ink::app::Script script;
    std::unique_ptr<ink::Engine> engine;
    ink::Renderer* renderer = nullptr;
    std::string dataDir;
    std::string error;
    bool window_ = false;

    ~Level() {
        if (engine) engine->NotifyQuit();
        engine.reset();
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
    }

    // Builds the engine; with `window` a hidden 540x960 window in the window backend,
    // opened beside what follows, as the game opens it beside its first scene's load.
    // `wait`: the window is taken over before returning; otherwise Ready() does it
    // (before the first frame).
    bool Open(bool window, int width = 540, int height = 960, bool wait = true) {
        window_ = window;
        options.headless = !window;
        options.network = "reachable";
        options.width = width;
        options.height = height;
        options.assets = INKWAY_SOURCE_DIR "/assets";
        dataDir = (std::filesystem::temp_directory_path() / ("inkway-bench-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dataDir);
        options.dataDir = dataDir;
        ink::EngineDef def = ink::app::MakeEngineDef(options);
        def.headless = true;  // fixed frame steps in both backends
        def.echoLog = false;
        engine = std::make_unique<ink::Engine>(def);
        ink::app::SetUpEngine(*engine, options);
        if (window) {
            ink::RendererDef rd;
            rd.window = true;
            rd.width = width;
            rd.height = height;
            rd.vsync = false;
            rd.hidden = true;
            renderer = engine->AddSystem(std::make_unique<ink::Renderer>(*engine, rd));
            renderer->BeginOpen();
        }
        if (!window) renderer = engine->GetSystem<ink::Renderer>();
        return !wait || Ready();
    }

    // Takes the window over (window backend); false, with `error`, when it did not open.
    bool Ready() { return !window_ || renderer->Open(&error); }

    // Loads map `index` (0-based, play order) as the level scene and runs its first frame.
    void Load(int index) {
        script.record = {{"CurrentLevel", index}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
        ink::app::Preload(*engine, script);
        engine->scenes().LoadSceneNow(inkway::kLevelScene);
        Ready();
        engine->Step();
    }

    // Draws the map's reference stroke; the character then walks it.
    bool Stroke(int index) {
        ink::Json am = ink::ParseJson(engine->assets.ReadText("config/asset_manager.json"));
        std::string map = am["levels"][size_t(index)].get<std::string>();
        ink::Json stroke = ink::ParseJson(engine->assets.ReadText(map.substr(0, map.size() - 5) + ".solution.json"));
        ink::app::Script s;
        s.steps = ink::Json::array({ink::Json{{"frames", 10}}, stroke});
        ink::app::ScriptRunner run(*engine, s);
        if (!run.Run()) {
            error = run.error();
            return false;
        }
        return true;
    }

    bool over() { return inkway::Condition(*engine, "over").value_or(false); }
};

// The middle one of a set of timings (0 for none): on a shared machine one interrupted
// run moves a mean by far more than the work it measures.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The shipped map with the most objects once loaded (guards, cones, elements).
inline int HeaviestMap(std::string* name = nullptr, size_t* objects = nullptr) {
    Level probe;
    probe.Open(false);
    ink::Json am = ink::ParseJson(probe.engine->assets.ReadText("config/asset_manager.json"));
    int best = 0;
    size_t most = 0;
    for (size_t i = 0; i < am["levels"].size(); ++i) {
        Level l;
        l.Open(false);
        l.Load(int(i));
        if (l.engine->objectCount() > most) {
            most = l.engine->objectCount();
            best = int(i);
            if (name) *name = am["levels"][i].get<std::string>();
        }
    }
    if (objects) *objects = most;
    return best;
}

}  // namespace bench
