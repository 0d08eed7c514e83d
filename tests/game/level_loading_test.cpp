// The loading screens: LoadingManager's fixed schedule and UILoading's held activation.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/level/loading.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

struct Loading : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;
    void SetUp() override {
        files.Write("scenes/Target.json", R"({"objects": [{"name": "Arrived"}]})");
        files.Write("scenes/Manager.json", R"({"objects": [{"name": "Bar", "components": [{"type": "Image"}]},
            {"name": "L", "components": [{"type": "LoadingManager", "sceneLoad": "Target", "progressBar": {"image": "Bar"}}]}]})");
        files.Write("scenes/Async.json", R"({"objects": [{"name": "Bar", "components": [{"type": "Image"}]},
            {"name": "L", "components": [{"type": "UILoading", "sceneName": "Target", "imgProgressBar": "Bar"}]}]})");
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
    }
    // Frames until the target scene is active.
    int FramesUntilArrived(int limit) {
        // Counts from 1 and gives -1 when the limit runs out, so callers can tell an arrival by a
        // result above 0.
        for (int i = 0; i < limit; ++i) {
            e->Step();
            if (e->scenes().activeSceneName() == "Target") return i + 1;
        }
        return -1;
    }
};

}  // namespace

TEST_F(Loading, ManagerHoldsUntilTenSecondsThenSwitches) {
    e->scenes().LoadSceneNow("Manager");
    Image* bar = e->Find("Bar")->GetComponent<Image>();
    e->RunSeconds(2.0f);
    EXPECT_LT(bar->fillAmount(), 0.8f);
    EXPECT_GT(bar->fillAmount(), 0.77f) << "the bar stops just short of 0.8 while it waits";
    // 1200 frames are 20 s at 60 a second, well past the expected 10.5 s.
    int frames = FramesUntilArrived(20 * 60);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(e->time.realtimeSinceStartup, 10.5, 0.1) << "held until 10 s after start, then 0.5 s";

    // A second pass, long after start: 26 fill steps plus 0.5 s. Each 0.02 s wait
    // lasts whole frames (two at 60 frames a second), so the fill takes ~0.87 s here.
    e->scenes().LoadScene("Manager");
    // LoadScene only asks for the change, which is carried out while a frame runs, so the clock is
    // read after this step.
    e->Step();
    double t0 = e->time.time;
    ASSERT_GT(FramesUntilArrived(5 * 60), 0);
    // The fill and the half second come to about 0.87 + 0.5 = 1.37 s, inside both limits and far
    // from the 10 s hold of the first pass.
    EXPECT_GT(e->time.time - t0, 1.0);
    EXPECT_LT(e->time.time - t0, 1.5);
}

TEST_F(Loading, AsyncBarFillsOverThreeSecondsAndActivatesAfter) {
    e->scenes().LoadSceneNow("Async");
    Image* bar = e->Find("Bar")->GetComponent<Image>();
    // Halfway through the three seconds the bar must be past half but not yet full.
    e->RunSeconds(1.5f);
    EXPECT_GT(bar->fillAmount(), 0.5f);
    EXPECT_LT(bar->fillAmount(), 1.0f);
    EXPECT_NE(e->scenes().activeSceneName(), "Target") << "activation is held back";
    // With 1.5 s gone, 180 more frames reach about 4.5 s, which leaves room for a switch due at 3
    // s.
    int frames = FramesUntilArrived(3 * 60);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(e->time.time, 3.0, 0.1);
}
