// Every screen of the shipped level scene at the reference resolution (1080x1920, a
// 360x640-point phone: 3 pixels a point) with a notch and a home indicator: each button
// a player can press is at least 44 points both ways, each text at least 11 points, and
// nothing to read or press lies under the notch or the indicator.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/game.h"
#include "game/ui/gui_manager.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

constexpr float kPixelsPerPoint = 3;
constexpr float kMinTarget = 44 * kPixelsPerPoint;
constexpr float kMinText = 11 * kPixelsPerPoint;
const Engine::Insets kNotchAndIndicator{132, 0, 102, 0};  // 44 pt notch, 34 pt home indicator

struct Accessible : ::testing::Test {
    test::TempAssets data;
    std::unique_ptr<Engine> e;

    void SetUp() override {
        e = std::make_unique<Engine>(test::QuietDef());
        PlatformConfig pc;
        pc.dataDir = data.root + "/data";
        pc.network = NetworkMode::Reachable;
        EnablePlatform(*e, pc);
        EnablePhysics(*e);
        EnableAudio(*e, true);
        EnableUi(*e);
        SetUpGame(*e);
        e->screenSize = {1080, 1920};
        e->safeArea = kNotchAndIndicator;
        e->scenes().LoadSceneNow("Level 1");
        e->RunFrames(2);
    }
    Transform& canvas() { return GuiManager::Instance()->transform(); }
    // Shows exactly the screen at `path` under the canvas (and its parents), as the
    // screen flow would, and lets its opening animations finish.
    void Show(const std::string& path) {
        for (auto* screen : canvas().children()) screen->object().SetActive(false);
        std::string sofar;
        for (size_t at = 0; at != std::string::npos;) {
            size_t slash = path.find('/', at);
            sofar = path.substr(0, slash);
            if (Transform* t = canvas().Find(sofar)) t->object().SetActive(true);
            at = slash == std::string::npos ? slash : slash + 1;
        }
        e->RunSeconds(1.5f);
    }
    void Audit(const std::string& what) {
        SCOPED_TRACE(what);
        auto* ui = e->GetSystem<UiSystem>();
        float top = e->screenSize.y - e->safeArea.top, bottom = e->safeArea.bottom;
        int texts = 0;
        for (auto& b : ui->ActiveButtons()) {
            EXPECT_GE(b.screenRect.w, kMinTarget - 0.5f) << b.path;
            EXPECT_GE(b.screenRect.h, kMinTarget - 0.5f) << b.path;
            EXPECT_GE(b.screenRect.y, bottom - 0.5f) << b.path << " reaches under the home indicator";
            EXPECT_LE(b.screenRect.y + b.screenRect.h, top + 0.5f) << b.path << " reaches under the notch";
        }
        for (auto& it : ui->Collect()) {
            auto* t = dynamic_cast<Text*>(it.comp);
            if (!t || t->text.empty() || it.group.alpha < 0.05f) continue;
            ++texts;
            float px = t->Layout().fontSize * it.unitScale;
            EXPECT_GE(px, kMinText - 0.5f) << t->object().path() << " \"" << t->text << "\"";
            Rect r = it.screen;
            EXPECT_GE(r.y, bottom - 0.5f) << t->object().path() << " under the home indicator";
            EXPECT_LE(r.y + r.h, top + 0.5f) << t->object().path() << " under the notch";
        }
        EXPECT_GT(texts, 0) << "the screen shows something";
    }
};

}  // namespace

TEST_F(Accessible, EveryScreenIsLargeEnoughAndClearOfTheNotchAndIndicator) {
    const std::pair<const char*, const char*> screens[] = {
        {"main", "MainScreen"},
        {"main, offline", "MainScreen/NoInternetPopup"},
        {"settings", "SettingPopup"},
        {"skins", "SkinScreen"},
        {"play", "InGameScreen"},
        {"tap meter", "EndgameScreen/TapScreen"},
        {"win panel", "EndgameScreen/WinPanel"},
        {"win panel, offline", "EndgameScreen/WinPanel/NoInternetPopup"},
        {"gift", "EndgameScreen/WinPanel/GiftProgressScreen"},
        {"gift, offline", "EndgameScreen/WinPanel/GiftProgressScreen/NoInternetPopup"},
        {"lose panel", "EndgameScreen/LosePanel"},
        {"lose panel, offline", "EndgameScreen/LosePanel/NoInternetPopup"},
    };
    for (auto& [what, path] : screens) {
        Show(path);
        Audit(what);
    }
}
