// The screen flow: shows exactly one of the main, in-game, end-game and skin screens,
// and tells the path drawing whether the player is still on the main screen.
#pragma once
#include <optional>

#include "engine/scene/component.h"
#include "game/core/screen_requests.h"
#include "game/ui/endgame_screen.h"
#include "game/ui/in_game_screen.h"
#include "game/ui/main_screen.h"
#include "game/ui/pause_popup.h"
#include "game/ui/setting_popup.h"
#include "game/ui/skin_screen.h"

namespace inkway {

class GuiManager : public ink::Component, public ScreenRequests {
    INK_COMPONENT(GuiManager, ink::Component)
public:
    // Null until the first Awake and again once the manager is destroyed; callers test it before
    // use.
    static GuiManager* Instance() { return instance_.get(); }

    ink::Weak<EndgameScreen> endgameScreen;
    ink::Weak<MainScreen> mainScreen;
    ink::Weak<InGameScreen> inGameScreen_;
    ink::Weak<SkinScreen> skinScreen;
    ink::Weak<SettingPopup> settingPopup;
    ink::Weak<PausePopup> pausePopup;

    static void Describe(auto& t) {
        t.field("endgameScreen", &GuiManager::endgameScreen);
        t.field("mainScreen", &GuiManager::mainScreen);
        t.field("inGameScreen", &GuiManager::inGameScreen_);
        t.field("skinScreen", &GuiManager::skinScreen);
        t.field("settingPopup", &GuiManager::settingPopup);
        t.field("pausePopup", &GuiManager::pausePopup);
        t.method("OnStartGame", &GuiManager::OnStartGame);
        t.method("OnTapToFight", &GuiManager::OnTapToFight);
        t.method("OnSkinScreen", &GuiManager::OnSkinScreen);
    }

    bool InMainScreen() const override { return inMainScreen_; }
    void SetInMainScreen(bool v) { inMainScreen_ = v; }
    InGameScreen* inGameScreen() const { return inGameScreen_.get(); }
    bool levelPaused() const override { return pausePopup && pausePopup->holding(); }
    ink::Canvas* canvas() const override;

    void Awake() override;
    void Start() override;
    void OnStartGame();
    void OnTapToFight() override;
    void OnEndgame(bool win) override;
    void OpenWinPanel() override;
    void ShowHintButton(bool shown) override;
    void ShowStrokeFault(StrokeFault why) override;
    void ShowRedAlert() override;
    void EndGameScreen(bool win);
    void OnSkinScreen();
    // How many end-game screens were asked for since the scene loaded (the requests
    // that started a delay; a repeated one with the same outcome is not counted).
    int endgameRequests() const { return endgameRequests_; }

private:
    ink::Routine EndgameAfterDelay(bool win);
    void Show(bool main, bool endgame, bool inGame, bool skin);
    static inline ink::Weak<GuiManager> instance_;
    bool inMainScreen_ = false;
    // The outcome of the last end-game request, pending or shown: the character's state
    // is re-decided every frame, and a request for the outcome already on its way (or
    // already on screen) is not asked again.
    std::optional<bool> endgameAsked_;
    int endgameRequests_ = 0;
};

}  // namespace inkway
