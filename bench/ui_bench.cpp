// Per-frame cost of the user interface and the animators, headless: pointer routing
// over a screen of buttons, text layout (fresh and cached), and animator evaluation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

using namespace ink;

namespace {

EngineDef Def() {
    EngineDef d;
    d.echoLog = false;
    return d;
}

// A canvas with a grid of `n` buttons, each an image with a label under a panel.
Object* ButtonGrid(Engine& e, int n) {
    Object* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* panel = e.CreateObject("Panel", &canvas->transform());
    RectOf(*panel->AddComponent<Image>()).sizeDelta = {1000, 1800};
    for (int i = 0; i < n; ++i) {
        Object* b = e.CreateObject("Button" + std::to_string(i), &panel->transform());
        auto* img = b->AddComponent<Image>();
        img->shape = ImageShape::RoundedRect;
        UiRect& r = RectOf(*img);
        r.sizeDelta = {90, 60};
        // Ten columns 100 apart and rows 70 apart, so the 90x60 buttons never overlap. Button 13
        // is column 3, row 1, at x = 300 - 450 = -150 and y = 70 - 800 = -730. With 200 buttons
        // the last row is 19, at y = 530.
        r.anchoredPosition = {float(i % 10) * 100 - 450, float(i / 10) * 70 - 800};
        b->AddComponent<Button>();
        Object* label = e.CreateObject("Label", &b->transform());
        // The label sits on top of its button, so it is taken out as a raycast target and leaves
        // the button's own image to be hit.
        label->AddComponent<Image>()->raycastTarget = false;
    }
    return canvas;
}

// Measures whole engine steps with the pointer held at the middle of the 1080x1920 screen. The
// state flips before every feed, so the first frame is a press, the second a release, and two
// iterations make one click. The result is the mean of both kinds of frame and includes whatever
// else Step does.
void BM_RoutePointer(benchmark::State& state) {
    Engine e(Def());
    e.screenSize = {1080, 1920};
    EnableUi(e);
    ButtonGrid(e, int(state.range(0)));
    bool down = false;
    for (auto _ : state) {
        down = !down;
        e.input.Feed(down, {540, 960});
        e.Step();
    }
}
BENCHMARK(BM_RoutePointer)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Mixes a colour tag, an inline sprite tag and plain words, so the layouts have markup to deal
// with as well as characters.
const char* kLine = "Reward: <color=#f08c00>250</color> <sprite=0> and a bonus for the fastest run";

void BM_TextLayoutFresh(benchmark::State& state) {
    Engine e(Def());
    auto font = LoadFont(e, "regular");
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutText(*font, kLine, 48, 800, 200, TextAnchor::MiddleCenter, true, 1, true, Color::White(), 1));
}
BENCHMARK(BM_TextLayoutFresh)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutAutoFit(benchmark::State& state) {
    Engine e(Def());
    auto font = LoadFont(e, "regular");
    // The arguments match the fresh benchmark except that the range 18 to 72 replaces the fixed
    // size 48, so the gap between the two results is the price of fitting the size.
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutTextFit(*font, kLine, 18, 72, 800, 200, TextAnchor::MiddleCenter, true, 1, true, Color::White(), 1));
}
BENCHMARK(BM_TextLayoutAutoFit)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutCached(benchmark::State& state) {
    Engine e(Def());
    auto* t = e.CreateObject("Label")->AddComponent<RichText>();
    RectOf(*t).sizeDelta = {800, 200};
    t->text = kLine;
    // Lays the text out once before timing starts. Text and rectangle then stay unchanged, so the
    // loop measures repeat calls alone.
    t->Layout();
    for (auto _ : state) benchmark::DoNotOptimize(t->Layout().glyphs.size());
}
BENCHMARK(BM_TextLayoutCached)->Unit(benchmark::kNanosecond);

// A 20-bone rig cross-fading between two looping clips every half second.
void BM_AnimatorFrame(benchmark::State& state) {
    Engine e(Def());
    AnimatorController c;
    c.path = "bench";
    c.layers.resize(1);
    for (int s = 0; s < 2; ++s) {
        auto clip = std::make_shared<AnimationClip>();
        clip->loop = true;
        for (int b = 0; b < 20; ++b) {
            ClipCurve cv;
            cv.path = "B" + std::to_string(b);
            cv.property = ClipProperty::Rotation;
            // Five keys span one second. The first clip turns 20 degrees per key and ends at 80,
            // the second turns 40 per key and ends at 160, so a blend between them has real
            // rotations to interpolate.
            for (int k = 0; k <= 4; ++k) cv.keys.push_back({float(k) * 0.25f, {}, Quat::Euler(float(k * 20 * (s + 1)), 0, 0)});
            clip->curves.push_back(cv);
        }
        AnimState st;
        st.name = s ? "B" : "A";
        st.clip = clip;
        st.loop = true;
        c.layers[0].states.push_back(st);
    }
    Object* root = e.CreateObject("Rig");
    // The bone names must equal the curve paths, and the bones must exist before the animator
    // binds, or the curves would find no channel and cost nothing.
    for (int b = 0; b < 20; ++b) e.CreateObject("B" + std::to_string(b), &root->transform());
    auto* an = root->AddComponent<Animator>();
    an->controller.ptr = std::make_shared<AnimatorController>(c);
    int frame = 0;
    for (auto _ : state) {
        // Frame 30 fades to B, frame 60 back to A, and so on. At 1/60 s a step, a 0.2 s fade lasts
        // about 12 frames, so roughly 12 of every 30 frames sample both clips.
        if (++frame % 30 == 0) an->CrossFade(frame % 60 ? "B" : "A", 0.2f);
        an->Advance(1.0f / 60);
    }
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

// Cached layout against a fresh one, measured back to back in this run.
double TimePer(int n, auto&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Engine e(Def());
    auto font = LoadFont(e, "regular");
    auto* t = e.CreateObject("Label")->AddComponent<RichText>();
    RectOf(*t).sizeDelta = {800, 200};
    t->text = kLine;
    double fresh = TimePer(2000, [&] {
        benchmark::DoNotOptimize(LayoutText(*font, kLine, 48, 800, 200, TextAnchor::MiddleCenter, true, 1, true, Color::White(), 1));
    });
    // Nothing warms this label first, so its initial layout falls inside the timing, spread over
    // 200000 calls. The fresh side is dearer per call and gets by with 2000.
    double cached = TimePer(200000, [&] { benchmark::DoNotOptimize(t->Layout().glyphs.size()); });
    std::printf("ratio text_layout_fresh_over_cached: %.1f\n", fresh / cached);
    benchmark::Shutdown();
    return 0;
}
