// A frame of every shipped map in a 540x960 window, the character walking its
// reference stroke past the guards, against the 60 Hz budget; the worst map is named. Meant for software GL
// (llvmpipe): xvfb-run -a build/bench/window_frame_bench. Skips without a display.
// llvmpipe shades pixels on one thread per core: LP_NUM_THREADS=2 shows a two-core phone's
// share of pixel work, where the fragment shader weighs far more than on a big machine.
// INKWAY_BENCH_SHOTS=DIR also writes the first timed frame with static batching off
// and on (batch_off.png, batch_on.png) on the heaviest map to compare by eye.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/level_play.h"
#include "engine/render/gl.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmFrames = 30;
constexpr int kFrames = 90;

struct MapFrame {
    double ms = 0, mean = 0, draws = 0, triangles = 0;
    int frames = 0, walks = 0;
    std::string error;
    bool skipped = false;  // no window
};

MapFrame Measure(int map, bool shots) {
    MapFrame out;
    double total = 0;
    std::vector<double> times;
    // The walk may end before enough frames are timed: walk it again from the start.
    while (out.frames < kFrames && out.walks < 20) {
        bench::Level l;
        if (!l.Open(true)) {
            out.error = l.error;
            out.skipped = true;
            return out;
        }
        l.Load(map);
        if (!l.Stroke(map)) {
            out.error = "stroke failed: " + l.error;
            return out;
        }
        ++out.walks;
        for (int i = 0; i < kWarmFrames && !l.over(); ++i) l.engine->Step();
        if (const char* dir = std::getenv("INKWAY_BENCH_SHOTS"); dir && shots && out.walks == 1) {
            // The same frame twice: time stands still while the pictures are taken.
            float scale = l.engine->time.timeScale;
            l.engine->time.timeScale = 0;
            for (bool on : {false, true}) {
                l.renderer->staticBatching = on;
                l.engine->Step();
                l.renderer->RequestScreenshot();
                l.engine->Step();
                std::string path = std::string(dir) + (on ? "/batch_on.png" : "/batch_off.png");
                if (l.renderer->SaveScreenshot(path)) std::printf("wrote %s\n", path.c_str());
            }
            l.engine->time.timeScale = scale;
        }
        while (out.frames < kFrames && !l.over()) {
            auto t0 = std::chrono::steady_clock::now();
            l.engine->Step();
            glFinish();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            total += times.back();
            out.draws += l.renderer->stats().drawCalls;
            out.triangles += l.renderer->stats().triangles;
            ++out.frames;
        }
    }
    if (!out.frames) {
        out.error = "no frames timed: the walk ends during the warm-up";
        return out;
    }
    out.ms = bench::Median(times);  // and the mean beside it
    out.mean = total / out.frames;
    out.draws /= out.frames;
    out.triangles /= out.frames;
    return out;
}

}  // namespace

int main() {
    std::string heaviest;
    bench::HeaviestMap(&heaviest);
    std::vector<std::string> maps = bench::Maps();
    bench::Worst worst;
    MapFrame worstFrame;
    for (size_t i = 0; i < maps.size(); ++i) {
        std::string name = bench::MapName(maps[i]);
        MapFrame f = Measure(int(i), maps[i] == heaviest);
        if (f.skipped) {
            std::printf("window_frame_bench skipped: no window (run under xvfb-run -a): %s\n", f.error.c_str());
            return 0;
        }
        if (!f.error.empty()) {
            std::printf("%s: %s\n", name.c_str(), f.error.c_str());
            return 1;
        }
        std::printf("%-6s %.3f ms (median; mean %.3f) over %d frames (%d walks), %.1f draw calls, %.0f triangles\n",
                    name.c_str(), f.ms, f.mean, f.frames, f.walks, f.draws, f.triangles);
        std::fflush(stdout);
        if (!worst.any || f.ms > worst.value) worstFrame = f;
        worst.Take(name, f.ms);
    }
    std::printf("window frame: worst map %s %.3f ms (median; mean %.3f), %.1f draw calls, %.0f triangles per frame\n",
                worst.map.c_str(), worst.value, worstFrame.mean, worstFrame.draws, worstFrame.triangles);
    std::printf("ratio window_frame_ms_over_budget: %.3f (worst map %s)\n", worst.value / kBudgetMs, worst.map.c_str());
    return 0;
}
