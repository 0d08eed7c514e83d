// What loading costs, on every shipped map:
//  - tearing down a level scene of real content: the map as it ships, and the same map
//    placed twenty times over in one scene (the shipped templates, guards, cones, walls,
//    colliders, routines and all), timed in the thread's processor time so that other
//    programs on a busy machine do not count; `teardown_real_20k_over_1k` compares them
//    (linear growth is 20);
//  - the frames around a reload in a 540x960 window, the game's own way (the replay
//    button's call), each frame timed on the wall clock with its drawing finished: the
//    worst of them against the 60 Hz budget, `reload_frame_over_budget` (under 1: no
//    frame dropped). Needs a display: xvfb-run -a build/bench/loading_bench; without
//    one only the teardown is measured.
// INKWAY_BENCH_MAPS=N measures the first N maps only, INKWAY_BENCH_MAP=N map N alone;
// INKWAY_BENCH_TRACE=1 prints each frame of a reload.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/level_play.h"
#include "engine/render/gl.h"
#include "engine/scene/template.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kCopies = 20;

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

size_t SceneComponents(ink::Engine& e) {
    size_t n = 0;
    for (auto* r : e.RootObjects())
        if (r->scene() != -1) n += bench::ComponentsUnder(*r);
    return n;
}

int FirstMap() {
    const char* one = std::getenv("INKWAY_BENCH_MAP");
    return one ? std::max(1, std::atoi(one)) - 1 : 0;
}

int MapCount() {
    if (std::getenv("INKWAY_BENCH_MAP")) return FirstMap() + 1;
    bench::Level probe;
    probe.Open(false);
    ink::Json am = ink::ParseJson(probe.engine->assets.ReadText("config/asset_manager.json"));
    int n = int(am["levels"].size());
    if (const char* limit = std::getenv("INKWAY_BENCH_MAPS")) n = std::min(n, std::max(1, std::atoi(limit)));
    return n;
}

struct Teardown {
    double ms = 0;
    size_t components = 0;
};

// Map `index` as the level scene, grown with more copies of the map (side by side under
// the spawner, clear of each other) to `times` times the scene's components, torn down
// after a few frames of play.
Teardown TearDownOnce(int index, int times) {
    bench::Level l;
    l.Open(false);
    l.Load(index);
    auto* spawner = inkway::GameplayManager::Instance() ? inkway::GameplayManager::Instance()->mapSpawner() : nullptr;
    auto* data = inkway::DataManager::Instance();
    if (spawner && data && times > 1) {
        const ink::Template& map = *data->assetManager->levels[size_t(index)];
        const size_t target = SceneComponents(*l.engine) * size_t(times);
        for (int i = 1; SceneComponents(*l.engine) < target; ++i) {
            ink::Object* o = l.engine->Instantiate(map, &spawner->transform());
            o->transform().SetLocalPosition({float(i % 10) * 80.0f, 0, -20 + float(i / 10) * 80.0f});
        }
    }
    l.engine->RunFrames(3);  // routines started, bodies in the world, touches found
    Teardown t;
    t.components = SceneComponents(*l.engine);
    double t0 = ThreadMs();
    l.engine->scenes().TearDown();
    t.ms = ThreadMs() - t0;
    return t;
}

struct MapTeardown {
    double one = 0, twenty = 0;
    size_t oneComponents = 0, twentyComponents = 0;
};

MapTeardown MeasureTeardown(int index) {
    MapTeardown m;
    std::vector<double> ones, twenties;
    for (int i = 0; i < 9; ++i) {
        Teardown t = TearDownOnce(index, 1);
        ones.push_back(t.ms);
        m.oneComponents = t.components;
    }
    for (int i = 0; i < 3; ++i) {
        Teardown t = TearDownOnce(index, kCopies);
        twenties.push_back(t.ms);
        m.twentyComponents = t.components;
    }
    m.one = bench::Median(ones);
    m.twenty = bench::Median(twenties);
    return m;
}

struct Reload {
    bool ok = false;
    double worstMs = 0;   // the costliest frame from the button's call to the new level's tenth frame
    double medianMs = 0;  // of the frames before the call
    int frames = 0;       // from the call to the new level's first frame
};

// One reload of map `index` in the window: a few frames of the level, the replay, then
// frames until the new level has drawn ten.
Reload ReloadOnce(int index, std::string* error) {
    Reload r;
    bench::Level l;
    if (!l.Open(true)) {
        *error = l.error;
        return r;
    }
    l.Load(index);
    auto frame = [&] {
        auto t0 = std::chrono::steady_clock::now();
        l.engine->Step();
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> before;
    for (int i = 0; i < 30; ++i) before.push_back(frame());
    r.medianMs = bench::Median(before);
    int loads = l.engine->scenes().loadCount();
    inkway::GameplayManager::Instance()->ReplayGame();
    int after = -1;
    const bool trace = std::getenv("INKWAY_BENCH_TRACE") != nullptr;
    for (int i = 0; i < 600 && after < 10; ++i) {
        double ms = frame();
        if (trace) std::printf("  frame %d%s: %.2f ms\n", i, l.engine->scenes().loadCount() != loads ? " (new level)" : "", ms);
        r.worstMs = std::max(r.worstMs, ms);
        if (after >= 0) ++after;
        else if (l.engine->scenes().loadCount() != loads) {
            after = 0;
            r.frames = i + 1;
        }
    }
    r.ok = after >= 10;
    if (!r.ok) *error = "the level did not reload";
    return r;
}

}  // namespace

int main() {
    const int maps = MapCount();
    // ---- teardown ----
    int worstMap = -1;
    MapTeardown worst;
    double worstRatio = 0;
    for (int i = FirstMap(); i < maps; ++i) {
        MapTeardown m = MeasureTeardown(i);
        double ratio = m.one > 0 ? m.twenty / m.one : 0;
        std::printf("teardown map%-3d %6zu components %7.3f ms, x%d %6zu components %8.3f ms: x%.1f\n", i + 1,
                    m.oneComponents, m.one, kCopies, m.twentyComponents, m.twenty, ratio);
        if (ratio > worstRatio) {
            worstRatio = ratio;
            worst = m;
            worstMap = i;
        }
    }
    if (worstMap >= 0) {
        std::printf("teardown of real content, worst map%d: %zu components %.3f ms, %zu components %.3f ms\n",
                    worstMap + 1, worst.oneComponents, worst.one, worst.twentyComponents, worst.twenty);
        std::printf("ratio teardown_real_20k_over_1k: %.1f (map%d)\n", worstRatio, worstMap + 1);
    }

    // ---- reload in a window ----
    double worstFrame = 0;
    int worstReload = -1;
    Reload worstR;
    for (int i = FirstMap(); i < maps; ++i) {
        std::string error;
        std::vector<Reload> runs;
        for (int k = 0; k < 3; ++k) {
            Reload r = ReloadOnce(i, &error);
            if (!r.ok) break;
            runs.push_back(r);
        }
        if (runs.empty()) {
            if (i == FirstMap()) {
                std::printf("reload frames skipped (run under xvfb-run -a): %s\n", error.c_str());
                return 0;
            }
            std::printf("reload map%d failed: %s\n", i + 1, error.c_str());
            return 1;
        }
        // The middle one of the runs' worst frames: one run caught by another program
        // on the machine says nothing about the reload.
        std::sort(runs.begin(), runs.end(), [](const Reload& a, const Reload& b) { return a.worstMs < b.worstMs; });
        const Reload& r = runs[runs.size() / 2];
        std::printf("reload map%-3d worst frame %7.2f ms (a frame of play %.2f ms), %d frames to the new level\n", i + 1,
                    r.worstMs, r.medianMs, r.frames);
        if (r.worstMs > worstFrame) {
            worstFrame = r.worstMs;
            worstReload = i;
            worstR = r;
        }
    }
    std::printf("reload in a 540x960 window, worst map%d: its costliest frame %.2f ms\n", worstReload + 1, worstFrame);
    std::printf("ratio reload_frame_over_budget: %.3f (map%d)\n", worstFrame / kBudgetMs, worstReload + 1);
    return 0;
}
