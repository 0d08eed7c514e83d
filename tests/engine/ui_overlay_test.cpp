// The immediate-mode overlay runs its OnGUI pass headless too; nothing is drawn there.
#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

class FrameLabel : public GuiBehaviour {
    INK_COMPONENT(FrameLabel, GuiBehaviour)
public:
    int calls = 0;
    void OnGUI() override {
        ++calls;
        int h = int(engine().screenSize.y) * 2 / 100;
        GuiLabel(engine(), {{0, 0, engine().screenSize.x, float(h)}, "frame " + std::to_string(calls), float(h)});
    }
};
INK_REGISTER(FrameLabel)

}  // namespace

TEST(UiOverlay, OnGuiRunsEveryFrameAndItsLabelsLastOneFrame) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    UiSystem* ui = EnableUi(e);
    EXPECT_EQ(EnableUi(e), ui);  // once per engine
    Object* o = e.CreateObject("Fps");
    auto* label = o->AddComponent<FrameLabel>();
    e.RunFrames(3);
    EXPECT_EQ(label->calls, 3);
    ASSERT_EQ(ui->overlayLabels().size(), 1u);  // this frame's only, not the earlier ones
    EXPECT_EQ(ui->overlayLabels()[0].text, "frame 3");
    EXPECT_EQ(ui->overlayLabels()[0].fontSize, 38);  // 2 % of a 1920-pixel screen
    o->SetActive(false);
    e.RunFrames(1);
    EXPECT_EQ(label->calls, 3);
    EXPECT_TRUE(ui->overlayLabels().empty());
}
