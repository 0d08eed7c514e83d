// What a scene costs the engine: one frame of the heaviest shipped map while the
// character walks it past its guards and cones (logic, physics and render preparation,
// headless, pinned to one core) against the 60 Hz budget, and tearing down a scene of
// 20,000 components with colliders and routines against one of 1,000. Times are the
// thread's processor time, so that other programs on a busy machine do not count.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "bench/level_play.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "game/game.h"
#include "game/script_hooks.h"

using namespace ink;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

// ---- a frame of the heaviest map -------------------------------------------

std::string AssetsRoot() { return INKWAY_SOURCE_DIR "/assets"; }

app::Options GameOptions(const std::string& dataDir) {
    app::Options o;
    o.headless = true;
    o.network = "reachable";  // no probe in flight
    o.assets = AssetsRoot();
    o.dataDir = dataDir;
    return o;
}

// A started level `index` (0-based) in a fresh engine, with the record's level set.
struct Level {
    std::string dataDir;
    app::Options opts;
    app::Script script;
    std::unique_ptr<Engine> e;

    explicit Level(int index) {
        dataDir = (std::filesystem::temp_directory_path() / ("inkway-scene-bench-" + std::to_string(index))).string();
        std::filesystem::remove_all(dataDir);
        opts = GameOptions(dataDir);
        script.record = {{"CurrentLevel", index}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
        e = std::make_unique<Engine>(app::MakeEngineDef(opts));
        e->log.SetEcho(false);
        app::SetUpEngine(*e, opts);
        app::Preload(*e, script);
        e->scenes().LoadSceneNow(inkway::kLevelScene);
        e->Step();
    }
    ~Level() {
        e.reset();
        std::filesystem::remove_all(dataDir);
    }
    size_t components() const {
        size_t n = 0;
        for (auto* r : e->RootObjects()) n += bench::ComponentsUnder(*r);
        return n;
    }
    // Draws the map's reference stroke; the character sets off along it.
    bool Walk(const Json& stroke) {
        app::Script s;
        s.steps = Json::array({Json{{"frames", 10}}, stroke});
        app::ScriptRunner run(*e, s);
        return run.Run();
    }
};

struct Heaviest {
    int index = -1;
    size_t components = 0;
    size_t objects = 0;
    Json stroke;
};

Heaviest FindHeaviest() {
    Heaviest h;
    Engine probe(app::MakeEngineDef(GameOptions("")));
    probe.log.SetEcho(false);
    Json am = ParseJson(probe.assets.ReadText("config/asset_manager.json"));
    const Json levels = am.value("levels", Json::array());
    for (size_t i = 0; i < levels.size(); ++i) {
        Level l{int(i)};
        size_t n = l.components();
        if (n > h.components) {
            h.index = int(i);
            h.components = n;
            h.objects = l.e->objectCount();
            std::string map = levels[i].get<std::string>();
            h.stroke = ParseJson(probe.assets.ReadText(map.substr(0, map.size() - 5) + ".solution.json"));
        }
    }
    return h;
}

Heaviest& TheHeaviest() {
    static Heaviest h = FindHeaviest();
    return h;
}

double gFrameMs = 0;

void BM_HeaviestMapFrame(benchmark::State& state) {
    Heaviest& h = TheHeaviest();
    if (h.index < 0) {
        state.SkipWithError("no map");
        for (auto _ : state) {}
        return;
    }
    std::unique_ptr<Level> l;
    auto restart = [&] {
        l.reset();
        l = std::make_unique<Level>(h.index);
        l->Walk(h.stroke);
    };
    restart();
    std::string walking = inkway::DumpState(*l->e)["character"].value("playerState", std::string("?"));
    int restarts = 0;
    double secs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Only frames of play count: a level that is over (won, caught) starts again.
        if (inkway::Condition(*l->e, "over").value_or(false)) {
            state.PauseTiming();
            ++restarts;
            restart();
            state.ResumeTiming();
        }
        double t0 = bench::ThreadSeconds();
        l->e->Step();
        secs += bench::ThreadSeconds() - t0;
        ++frames;
    }
    gFrameMs = frames ? secs * 1000 / double(frames) : 0;
    state.counters["ms_per_frame"] = gFrameMs;
    state.counters["map"] = h.index + 1;
    state.counters["restarts"] = restarts;
    state.SetLabel("after the stroke: " + walking);
    state.counters["objects"] = double(h.objects);
    state.counters["components"] = double(h.components);
}

// ---- teardown --------------------------------------------------------------

// A routine that wakes every few frames, as the game's timers do.
class Ticker : public Component {
    INK_COMPONENT(Ticker, Component)
public:
    static void Describe(auto&) {}
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }
    Routine Tick() {
        for (;;) {
            co_await WaitSeconds(0.25f);
            ++ticks;
        }
    }
};
INK_REGISTER(Ticker)

class Idle : public Component {
    INK_COMPONENT(Idle, Component)
public:
    static void Describe(auto&) {}
};
INK_REGISTER(Idle)

// An assets folder with an empty scene to switch to.
struct EmptySceneAssets {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "inkway-scene-bench-assets";
    EmptySceneAssets() {
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": []})";
    }
    ~EmptySceneAssets() { std::filesystem::remove_all(root); }
};

// `components` components on objects of four each (a touching box collider, a ticking
// routine, two idle ones), ten wide groups under ten roots, every tenth object a body.
void BuildTeardownScene(Engine& e, int components) {
    constexpr int kPerObject = 4;
    constexpr int kRoots = 10;
    int objects = components / kPerObject;
    std::vector<Object*> roots;
    for (int r = 0; r < kRoots; ++r) roots.push_back(e.CreateObject("Group " + std::to_string(r)));
    for (int i = 0; i < objects; ++i) {
        Object* o = e.CreateObject("Box " + std::to_string(i), &roots[size_t(i % kRoots)]->transform());
        o->transform().SetPosition({float(i % 100), i % 10 == 0 ? 1.0f : 0.0f, float(i / 100)});
        o->AddComponent<BoxCollider>();  // unit boxes one unit apart: each touches its neighbours
        if (i % 10 == 0) {
            o->AddComponent<Rigidbody>()->useGravity = false;
        } else {
            o->AddComponent<Idle>();
        }
        o->AddComponent<Ticker>();
        o->AddComponent<Idle>();
    }
}

std::map<int, double> gTeardownMs;

void BM_Teardown(benchmark::State& state) {
    int components = int(state.range(0));
    EmptySceneAssets files;
    std::vector<double> runs;  // seconds of each teardown
    for (auto _ : state) {
        state.PauseTiming();
        EngineDef d;
        d.assetsRoot = files.root.string();
        d.echoLog = false;
        auto e = std::make_unique<Engine>(d);
        EnablePhysics(*e);
        e->scenes().LoadSceneNow("Empty");
        BuildTeardownScene(*e, components);
        e->RunFrames(2);  // routines started, colliders in the world, touches found
        state.ResumeTiming();
        double t0 = bench::ThreadSeconds();
        e->scenes().LoadSceneNow("Empty");
        runs.push_back(bench::ThreadSeconds() - t0);
        state.PauseTiming();
        if (e->objectCount() != 0 || e->scheduler.routineCount() != 0)
            state.SkipWithError("the scene was not torn down");
        e.reset();
        state.ResumeTiming();
    }
    // The median: a teardown of the small scene lasts a tenth of a millisecond, so one
    // run caught by an interrupt or a page fault would move a mean by tens of percent.
    gTeardownMs[components] = bench::Median(runs) * 1000;
    state.counters["teardown_ms"] = gTeardownMs[components];
}

}  // namespace

BENCHMARK(BM_HeaviestMapFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Teardown)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Teardown)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char** argv) {
    bench::PinToOneCore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFrameMs > 0) {
        std::printf("heaviest map: map %d, %zu objects, %zu components: %.3f ms per frame\n", TheHeaviest().index + 1,
                    TheHeaviest().objects, TheHeaviest().components, gFrameMs);
        std::printf("ratio frame_budget_used: %.4f\n", gFrameMs / kBudgetMs);
    }
    if (gTeardownMs[1000] > 0 && gTeardownMs[20000] > 0) {
        std::printf("teardown: 1,000 components %.3f ms, 20,000 components %.3f ms\n", gTeardownMs[1000], gTeardownMs[20000]);
        std::printf("ratio teardown_20k_over_1k: %.1f\n", gTeardownMs[20000] / gTeardownMs[1000]);
    }
    return 0;
}
