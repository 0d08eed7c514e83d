// A frame of the heaviest shipped map in a 540x960 window, the character walking its
// reference stroke past the guards, against the 60 Hz budget. Meant for software GL
// (llvmpipe): xvfb-run -a build/bench/window_frame_bench. Skips without a display.
// llvmpipe shades pixels on one thread per core: LP_NUM_THREADS=2 shows a two-core phone's
// share of pixel work, where the fragment shader weighs far more than on a big machine.
// INKWAY_BENCH_SHOTS=DIR also writes the first timed frame with static batching off
// and on (batch_off.png, batch_on.png) to compare by eye.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/level_play.h"
#include "engine/render/gl.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmFrames = 30;
constexpr int kFrames = 240;

}  // namespace

int main() {
    std::string name;
    size_t objects = 0;
    int map = bench::HeaviestMap(&name, &objects);
    std::printf("heaviest map: %s (%zu objects)\n", name.c_str(), objects);
    double total = 0, draws = 0, triangles = 0;
    std::vector<double> times;
    int frames = 0, walks = 0;
    // The walk may end before enough frames are timed: walk it again from the start.
    while (frames < kFrames && walks < 20) {
        bench::Level l;
        if (!l.Open(true)) {
            std::printf("window_frame_bench skipped: no window (run under xvfb-run -a): %s\n", l.error.c_str());
            return 0;
        }
        l.Load(map);
        if (!l.Stroke(map)) {
            std::printf("stroke failed: %s\n", l.error.c_str());
            return 1;
        }
        ++walks;
        for (int i = 0; i < kWarmFrames && !l.over(); ++i) l.engine->Step();
        if (const char* dir = std::getenv("INKWAY_BENCH_SHOTS"); dir && walks == 1) {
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
        while (frames < kFrames && !l.over()) {
            auto t0 = std::chrono::steady_clock::now();
            l.engine->Step();
            glFinish();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            total += times.back();
            draws += l.renderer->stats().drawCalls;
            triangles += l.renderer->stats().triangles;
            ++frames;
        }
    }
    if (!frames) {
        std::printf("no frames timed: the walk ends during the warm-up\n");
        return 1;
    }
    double ms = bench::Median(times);  // and the mean beside it
    std::printf("window frame: %.3f ms (median; mean %.3f) over %d frames (%d walks), %.1f draw calls, %.0f triangles per frame\n",
                ms, total / frames, frames, walks, draws / frames, triangles / frames);
    std::printf("ratio window_frame_ms_over_budget: %.3f\n", ms / kBudgetMs);
    return 0;
}
