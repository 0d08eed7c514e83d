/*
 * Switches the four screens on and off through one helper and passes requests from the level code
 * on to the screen concerned. Start picks the first screen from the isPlaying flag in the user
 * data. An end-game request waits 2.5 seconds in a routine before the result screen replaces the
 * others. The level code reaches this object through ScreenRequests::Current, which returns the
 * instance stored in Awake.
 */
#include "game/ui/gui_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "game/core/data_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/endgame_screen.h"
#include "game/ui/in_game_screen.h"
#include "game/ui/main_screen.h"

namespace inkway {

INK_REGISTER(GuiManager)

ScreenRequests* ScreenRequests::Current() { return GuiManager::Instance(); }

ink::Canvas* GuiManager::canvas() const { return GetComponent<ink::Canvas>(); }

void GuiManager::OpenWinPanel() {
    if (EndgameScreen* end = endgameScreen.get()) end->OpenWinPanel();
}

void GuiManager::ShowHintButton(bool shown) {
    InGameScreen* screen = inGameScreen();
    if (!screen) return;
    if (shown) screen->showHintButton();
    else screen->hideHintsButton();
}

void GuiManager::ShowStrokeFault(StrokeFault why) {
    if (InGameScreen* screen = inGameScreen()) screen->ShowStrokeFault(why);
}

void GuiManager::ShowRedAlert() {
    if (InGameScreen* screen = inGameScreen()) screen->ShowRedAlert();
}

void GuiManager::Awake() {
    instance_ = this;
    inMainScreen_ = false;
}

void GuiManager::Start() {
    DataManager* d = DataManager::Instance();
    if (d && d->userData && d->userData->isPlaying) {
        // The screen goes active first: InGameScreen::Awake hides the hints button, so a button
        // shown before that would be hidden again.
        OnTapToFight();
        if (inGameScreen_) inGameScreen_->showHintButton();
    } else {
        OnStartGame();
    }
}

void GuiManager::Show(bool main, bool endgame, bool inGame, bool skin) {
    if (mainScreen) mainScreen->object().SetActive(main);
    if (endgameScreen) endgameScreen->object().SetActive(endgame);
    if (inGameScreen_) inGameScreen_->object().SetActive(inGame);
    if (skinScreen) skinScreen->object().SetActive(skin);
}

void GuiManager::OnStartGame() {
    inMainScreen_ = true;
    Show(true, false, false, false);
}

void GuiManager::OnTapToFight() {
    inMainScreen_ = false;
    Show(false, false, true, false);
}

void GuiManager::OnEndgame(bool win) {
    // An empty optional equals neither true nor false, so the first request passes whatever its
    // outcome. A second loss reported a frame later returns here and starts no second delay.
    if (endgameAsked_ == win) return;
    endgameAsked_ = win;
    ++endgameRequests_;
    StartRoutine(EndgameAfterDelay(win));
}

ink::Routine GuiManager::EndgameAfterDelay(bool win) {
    co_await ink::WaitSeconds(2.5f);
    EndGameScreen(win);
}

void GuiManager::EndGameScreen(bool win) {
    // Init is called on a screen that has already been made active.
    Show(false, true, false, false);
    if (endgameScreen) endgameScreen->Init(win);
}

void GuiManager::OnSkinScreen() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    Show(false, false, false, true);
}

}  // namespace inkway
