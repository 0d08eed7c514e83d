// Renders a scene's user interface in a window and writes a screenshot, for looking
// at layouts: build/tools/ui_preview [--scene UiTest] [--size 540x960] [--frames 5]
//                       [--overlay fps|TEXT] out.png
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/window_loop.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/ui/fps_display.h"

namespace {

// Shows the immediate-mode overlay on top: the game's frame-time line, or a fixed text
// in the same place.
class PreviewLabel : public ink::GuiBehaviour {
    INK_COMPONENT(PreviewLabel, ink::GuiBehaviour)
public:
    std::string text;
    void OnGUI() override {
        std::string t = text.empty() ? inkway::FPSDisplay::Format(engine().time.unscaledDeltaTime) : text;
        ink::GuiLabel(engine(), inkway::FPSDisplay::Label(engine().screenSize, t));
    }
};
INK_REGISTER(PreviewLabel)

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "UiTest", out, overlay;
    ink::WindowLoopOptions w;
    w.frames = 5;
    w.vsync = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--scene" && i + 1 < argc) scene = argv[++i];
        else if (a == "--frames" && i + 1 < argc) w.frames = std::atoi(argv[++i]);
        else if (a == "--overlay" && i + 1 < argc) overlay = argv[++i];
        else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w.width, &w.height);
        else out = a;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: ui_preview [--scene NAME] [--size WxH] [--frames N] [--overlay fps|TEXT] out.png\n");
        return 2;
    }
    w.screenshotPath = out;
    ink::EngineDef def;
    def.headless = false;
    ink::Engine e(def);
    e.screenSize = {float(w.width), float(w.height)};
    ink::EnableUi(e);
    try {
        e.scenes().LoadSceneNow(scene);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "ui_preview: %s\n", ex.what());
        return 1;
    }
    if (!overlay.empty()) e.CreateObject("Overlay")->AddComponent<PreviewLabel>()->text = overlay == "fps" ? "" : overlay;
    return ink::RunWindowLoop(e, w);
}
