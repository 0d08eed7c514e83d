// Shared by the level benchmarks: an engine set up as the game sets itself up (window
// or headless), a shipped map loaded as the level scene, and its reference stroke
// drawn so that the character is walking past the guards when the figures are taken.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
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

// CPU time of the calling thread, in seconds: what a frame costs on a shared machine
// without the time it waited for a core.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Keeps the benchmark on the core it runs on, so caches stay warm between runs.
inline void PinToOneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

// Components of `o` and everything under it.
inline size_t ComponentsUnder(const ink::Object& o) {
    size_t n = o.components().size();
    for (auto* c : o.transform().children()) n += ComponentsUnder(c->object());
    return n;
}

// The middle one of a set of timings (0 for none): on a shared machine one interrupted
// run moves a mean by far more than the work it measures.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The shipped maps (paths under assets/), in play order.
inline std::vector<std::string> Maps() {
    std::ifstream in(INKWAY_SOURCE_DIR "/assets/config/asset_manager.json");
    std::stringstream text;
    text << in.rdbuf();
    ink::Json am = ink::ParseJson(text.str());
    std::vector<std::string> out;
    for (auto& m : am["levels"]) out.push_back(m.get<std::string>());
    return out;
}

// "map25" of "maps/map25.json": how the figures name a map.
inline std::string MapName(const std::string& path) {
    std::string n = path.substr(path.find_last_of('/') + 1);
    return n.substr(0, n.find('.'));
}

// The largest figure taken over the maps and the map it came from.
struct Worst {
    std::string map;
    double value = 0;
    bool any = false;
    void Take(const std::string& m, double v) {
        if (!any || v > value) map = m, value = v, any = true;
    }
};

// `frames` frames of play on map `index` (play order), each run by `step(level)`: the
// level loaded, `prepare(level)` run, its reference stroke drawn and `warm` frames run
// first; a level that ends (won, caught) is started again and warmed again, so that
// only frames of play are handed over. False, with `error`, when the stroke cannot be
// drawn.
template <class P, class F>
bool PlayFramesWith(int index, int warm, int frames, P&& prepare, F&& step, std::string* error = nullptr,
                    bool window = false) {
    int done = 0, starts = 0;
    while (done < frames) {
        if (++starts > 50) break;  // a level that ends during its warm-up every time
        Level l;
        if (!l.Open(window)) {
            if (error) *error = l.error;
            return false;
        }
        l.Load(index);
        prepare(l);
        if (!l.Stroke(index)) {
            if (error) *error = "stroke: " + l.error;
            return false;
        }
        for (int i = 0; i < warm && !l.over(); ++i) l.engine->Step();
        for (; done < frames && !l.over(); ++done) step(l);
    }
    if (done < frames && error) *error = "the level ends during its warm-up";
    return done == frames;
}

template <class F>
bool PlayFrames(int index, int warm, int frames, F&& step, std::string* error = nullptr, bool window = false) {
    return PlayFramesWith(index, warm, frames, [](Level&) {}, step, error, window);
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
