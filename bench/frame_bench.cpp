// A frame of play (logic, physics, cones and render preparation, headless, pinned to
// one core) on every shipped map while the character walks its reference stroke past
// the guards, against the 60 Hz budget; the worst map is named beside the figure. Then
// the same frame on map27 laid out 1, 3, 10 and 20 times side by side (its guards, cones
// and elements all live), which grows with the tiles when nothing in a frame costs more
// for a bigger world. Times are the thread's processor time, so that other programs on
// a busy machine do not count; each map is played in several passes and the middle pass
// kept. INKWAY_FRAME_PASSES sets the passes (3), INKWAY_FRAME_MAPS=map25,map30 a subset
// (INKWAY_FRAME_TILES=1 keeps the tiled part then; INKWAY_FRAME_MAPS=none for it alone).
#include <sched.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "bench/level_play.h"
#include "engine/scene/object.h"
#include "game/core/data_manager.h"
#include "game/level/map_spawner.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmFrames = 30;
constexpr int kFrames = 240;

size_t Components(ink::Engine& e) {
    size_t n = 0;
    for (auto* r : e.RootObjects()) n += bench::ComponentsUnder(*r);
    return n;
}

// Lays `copies - 1` more copies of the level's map beside the one it spawned, 12 units
// apart along x (the maps are 10.5 wide), under the same spawner.
void Tile(ink::Engine& e, int copies) {
    auto* spawner = e.FindObjectOfType<inkway::MapSpawner>();
    auto* data = inkway::DataManager::Instance();
    if (!spawner || !data || !data->assetManager) return;
    const auto& t = *data->assetManager->levels[size_t(data->PlayingLevel())];
    for (int k = 1; k < copies; ++k) {
        ink::Object* m = e.Instantiate(t, &spawner->transform());
        m->transform().SetLocalPosition({12.0f * float(k), 0, -20});
    }
}

struct Timing {
    double ms = 0;
    size_t components = 0;
};

// Mean frame time over kFrames frames of play on map `index`, the map laid out
// `copies` times.
bool Time(int index, int copies, Timing& out, std::string& error) {
    double secs = 0;
    bool ok = bench::PlayFramesWith(
        index, kWarmFrames, kFrames,
        [&](bench::Level& l) {
            if (copies > 1) Tile(*l.engine, copies);
            l.engine->Step();
            out.components = Components(*l.engine);
        },
        [&](bench::Level& l) {
            double t0 = bench::ThreadSeconds();
            l.engine->Step();
            secs += bench::ThreadSeconds() - t0;
        },
        &error);
    out.ms = secs * 1000 / kFrames;
    return ok;
}

std::vector<std::string> Subset() {
    std::vector<std::string> out;
    if (const char* s = std::getenv("INKWAY_FRAME_MAPS")) {
        std::stringstream in(s);
        for (std::string m; std::getline(in, m, ',');) out.push_back(m);
    }
    return out;
}

}  // namespace

int main() {
    bench::PinToOneCore();
    int passes = 3;
    if (const char* p = std::getenv("INKWAY_FRAME_PASSES")) passes = std::max(1, std::atoi(p));
    std::vector<std::string> maps = bench::Maps();
    std::vector<std::string> only = Subset();
    bench::Worst worst;
    double sum = 0, lowSpread = 0, highSpread = 0;
    int measured = 0;
    std::printf("map      components  ms per frame (middle of %d passes, lowest-highest)\n", passes);
    for (size_t i = 0; i < maps.size(); ++i) {
        std::string name = bench::MapName(maps[i]);
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        std::vector<double> runs;
        size_t components = 0;
        std::string error;
        for (int p = 0; p < passes; ++p) {
            Timing t;
            if (!Time(int(i), 1, t, error)) break;
            runs.push_back(t.ms);
            components = t.components;
        }
        if (runs.size() < size_t(passes)) {
            std::printf("%-8s skipped: %s\n", name.c_str(), error.c_str());
            continue;
        }
        double mid = bench::Median(runs);
        double lo = *std::min_element(runs.begin(), runs.end()), hi = *std::max_element(runs.begin(), runs.end());
        std::printf("%-8s %10zu  %.4f (%.4f-%.4f)\n", name.c_str(), components, mid, lo, hi);
        std::fflush(stdout);
        if (!worst.any || mid > worst.value) lowSpread = lo, highSpread = hi;
        worst.Take(name, mid);
        sum += mid;
        ++measured;
    }
    bool tilesOnly = !only.empty() && std::getenv("INKWAY_FRAME_TILES");
    if (!measured && !tilesOnly) {
        std::printf("no map measured\n");
        return 1;
    }
    if (measured) std::printf("frame: worst map %s %.4f ms (passes %.4f-%.4f), mean over %d maps %.4f ms\n", worst.map.c_str(),
                worst.value, lowSpread, highSpread, measured, sum / measured);
    if (measured) std::printf("ratio frame_budget_used: %.4f (worst map %s)\n", worst.value / kBudgetMs, worst.map.c_str());

    // ---- map27 tiled ----
    int tiled = -1;
    for (size_t i = 0; i < maps.size(); ++i)
        if (bench::MapName(maps[i]) == "map27") tiled = int(i);
    if (tiled < 0 || (!only.empty() && std::getenv("INKWAY_FRAME_TILES") == nullptr)) return 0;
    const int tiles[] = {1, 3, 10, 20};
    double ms[4] = {};
    int alone = std::getenv("INKWAY_FRAME_TILES") ? std::atoi(std::getenv("INKWAY_FRAME_TILES")) : 0;
    for (int k = 0; k < 4; ++k) {
        if (alone > 1 && tiles[k] != alone) continue;  // one layout alone, for a profiler
        std::vector<double> runs;
        size_t components = 0;
        std::string error;
        for (int p = 0; p < passes; ++p) {
            Timing t;
            if (!Time(tiled, tiles[k], t, error)) break;
            runs.push_back(t.ms);
            components = t.components;
        }
        if (runs.size() < size_t(passes)) {
            std::printf("map27 x%d skipped: %s\n", tiles[k], error.c_str());
            return 1;
        }
        ms[k] = bench::Median(runs);
        std::printf("map27 x%-2d %6zu components  %.4f ms per frame, %.4f ms per tile\n", tiles[k], components, ms[k],
                    ms[k] / tiles[k]);
    }
    if (alone > 1) return 0;
    // A tile's own cost is what adding it adds: the level scene's own (screens, the
    // character, the camera) is in the one-tile frame and would hide growth.
    double small = (ms[1] - ms[0]) / 2, large = (ms[3] - ms[2]) / 10;
    std::printf("added tile: x1 to x3 %.4f ms, x10 to x20 %.4f ms\n", small, large);
    std::printf("ratio frame_cost_x20_over_x1_per_tile: %.3f (a tile added at x20 over one added at x1)\n",
                small > 0 ? large / small : 0.0);
    std::printf("ratio frame_x20_over_20_frames_x1: %.3f\n", ms[3] / (20 * ms[0]));
    return 0;
}
