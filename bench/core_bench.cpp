// Frame-loop overhead of the scene core: components that do nothing, and waiting
// routines resumed every frame. Figures are nanoseconds per item.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

using namespace ink;

namespace {

// Does no work of its own, so the time measured is what the engine spends calling Update or
// resuming Loop.
class Idle : public Component {
    INK_COMPONENT(Idle, Component)
public:
    void Update() override {}
    Routine Loop() {
        // Never finishes, so each routine is still waiting on every measured frame.
        for (;;) co_await NextFrame();
    }
};
INK_REGISTER(Idle)

EngineDef Def() {
    EngineDef d;
    d.echoLog = false;
    return d;
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
    Engine e(Def());
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) e.CreateObject("o")->AddComponent<Idle>();
    // Runs the first frame outside the timed loop, keeping one-time start-up work out of the
    // figure.
    e.Step();
    for (auto _ : state) e.Step();
    // The inverted rate is elapsed time divided by components times iterations: 50 microseconds a
    // frame over 10000 components gives 5 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingRoutines(benchmark::State& state) {
    Engine e(Def());
    const int n = int(state.range(0));
    auto* c = e.CreateObject("o")->AddComponent<Idle>();
    // All routines share one component, so its single Update adds almost nothing.
    for (int i = 0; i < n; ++i) c->StartRoutine(c->Loop());
    e.Step();
    for (auto _ : state) e.Step();
    state.counters["ns_per_routine"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
