// Frame time of the demo scene grown to 200 objects and 20 vision-cone fans of 100
// triangles rebuilt every frame, in the window backend (run it under Xvfb for
// software GL: xvfb-run -a build/bench/render_bench) and in the headless backend.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/window_loop.h"
#include "engine/core/engine.h"
#include "engine/render/fan_mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"

using namespace ink;

namespace {

// One backend's averages. RunFrames fills it and main reads it once the benchmarks are over; `ran`
// stays false for a backend that was filtered out or could not open its window, so its line is not
// printed.
struct Result {
    double msPerFrame = 0;
    double drawCalls = 0;
    bool ran = false;
};
// The library may call a benchmark function several times with growing iteration counts; each call
// overwrites these, so the last one's figures are printed.
Result gWindow, gHeadless;

// Both benchmarks call this after their renderer is in the engine, and before the warm-up in
// RunFrames.
void Populate(Engine& e) {
    e.scenes().LoadSceneNow("Demo");
    const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    const char* mats[] = {"materials/coral.json", "materials/sky_blue.json", "materials/sunny.json", "materials/mint.json",
                          "materials/lilac.json"};
    RegisterRenderAssets(e);
    // A fixed seed, so both backends draw the same layout and their times can be compared.
    Random rnd(7);
    for (int i = 0; i < 200; ++i) {
        Object* o = e.CreateObject("Prop " + std::to_string(i));
        o->transform().SetPosition({rnd.Range(-4.5f, 4.5f), 0.4f, rnd.Range(-7, 7)});
        o->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
        // Mesh and material share the index i % 5, which gives five pairings of 40 objects each.
        o->AddComponent<MeshFilter>()->SetMesh(e.assets.Load<Mesh>(meshes[i % 5]));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(e.assets.Load<Material>(mats[i % 5]));
    }
    auto cone = e.assets.Load<Material>("materials/vision_cone.json");
    for (int i = 0; i < 20; ++i) {
        Object* o = e.CreateObject("Cone " + std::to_string(i));
        // Five to a row, four rows: i = 7 gives x = 2 * 2 - 4 = 0 and z = 1 * 3 - 5 = -2. The
        // division i / 5 must stay in integers to give the row.
        o->transform().SetPosition({float(i % 5) * 2 - 4, 0.03f, float(i / 5) * 3 - 5});
        o->transform().SetEulerAngles({0, float(i * 37), 0});
        o->AddComponent<MeshFilter>();
        auto* fan = o->AddComponent<FanMesh>();
        fan->segments = 100;
        fan->radius = 2;
        fan->wobble = 0.3f;  // a new shape every frame, as a cone cut by walls
        fan->rebuildEveryFrame = true;
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(cone);
        r->castShadows = false;
    }
}

void RunFrames(benchmark::State& state, Engine& e, Renderer* r, Result& out) {
    e.RunFrames(5);  // warm up: uploads, first-frame hooks
    double draws = 0;
    int64_t frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Without a context there is no window whose events need pumping.
        if (r->hasContext()) r->window().PumpEvents();
        e.Step();
        draws += r->stats().drawCalls;
        ++frames;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // With no iterations the averages are 0 rather than a division by zero.
    out.msPerFrame = frames ? secs * 1000 / double(frames) : 0;
    out.drawCalls = frames ? draws / double(frames) : 0;
    out.ran = true;
    state.counters["ms_per_frame"] = out.msPerFrame;
    state.counters["draw_calls"] = out.drawCalls;
    // Taken from the last frame alone, whereas the draw calls are averaged over the run.
    state.counters["triangles"] = r->stats().triangles;
}

void BM_DemoFrame_Headless(benchmark::State& state) {
    EngineDef d;
    d.echoLog = false;
    Engine e(d);
    EnableHeadlessRendering(e, 540, 960);
    Populate(e);
    RunFrames(state, e, e.GetSystem<Renderer>(), gHeadless);
}

void BM_DemoFrame_Window(benchmark::State& state) {
    EngineDef d;
    d.echoLog = false;
    d.headless = false;
    Engine e(d);
    RendererDef rd;
    rd.window = true;
    // With vsync on, the time would include waiting for the display.
    rd.vsync = false;
    auto* r = e.AddSystem(std::make_unique<Renderer>(e, rd));
    std::string why;
    if (!r->Open(&why)) {
        state.SkipWithError(("no window (run under xvfb-run): " + why).c_str());
        // After SkipWithError this loop runs no iterations; returning here leaves gWindow.ran
        // false.
        for (auto _ : state) {}
        return;
    }
    Populate(e);
    RunFrames(state, e, r, gWindow);
}

}  // namespace

BENCHMARK(BM_DemoFrame_Headless)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DemoFrame_Window)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gHeadless.ran)
        std::printf("headless backend: %.3f ms per frame, %.0f draw calls per frame\n", gHeadless.msPerFrame, gHeadless.drawCalls);
    if (gWindow.ran)
        std::printf("window backend (software GL): %.3f ms per frame, %.0f draw calls per frame\n", gWindow.msPerFrame,
                    gWindow.drawCalls);
    // The ratio needs both backends from the same run: 6 ms against 2 ms prints 3.00.
    if (gHeadless.ran && gWindow.ran && gHeadless.msPerFrame > 0)
        std::printf("ratio window_over_headless_frame_time: %.2f\n", gWindow.msPerFrame / gHeadless.msPerFrame);
    return 0;
}
