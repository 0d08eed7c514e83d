#include "game/level/running_level.h"
#include "game/ui/main_screen.h"

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/connectivity.h"
#include "game/ui/gui_manager.h"

namespace inkway {

INK_REGISTER(MainScreen)

// Also when created: on a replay the screen flow hides this screen before its first
// frame, and the button must already be gone then.
void MainScreen::Awake() { Start(); }

void MainScreen::Start() {
    DataManager* d = DataManager::Instance();
    int level = d && d->userData ? d->PlayingLevel() : 0;
    if (levelText) levelText->text = "LEVEL " + std::to_string(level + 1);
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
    if (btnTapToPlay) btnTapToPlay->object().SetActive(!(d && d->userData && d->userData->isPlaying));
    // Back from a replay or from the last level: the map shows what was won and what
    // is left to play.
    if (d && d->userData && d->showLevelMapNext && !d->userData->isPlaying) {
        d->showLevelMapNext = false;
        if (levelMap) levelMap->SetActive(true);
    }
}

void MainScreen::OnClick_Levels() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    if (levelMap) levelMap->SetActive(true);
}

void MainScreen::OnClick_Setting() {
    if (GuiManager* g = GuiManager::Instance())
        if (g->settingPopup) g->settingPopup->object().SetActive(true);
}

void MainScreen::OnClick_TapToFight() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    DataManager* d = DataManager::Instance();
    // The first level can always be played offline.
    if (d && d->userData && d->PlayingLevel() == 0) {
        ContinuePlay();
        if (NoInternetPopup) NoInternetPopup->SetActive(false);
        return;
    }
    ink::Weak<MainScreen> self(this);
    OnlineGate(*this, NoInternetPopup, [self] { if (self) self->ContinuePlay(); },
               [self] {
                   if (self && self->btnTapToPlay) self->btnTapToPlay->object().SetActive(false);
               });
}

void MainScreen::OnClick_ClosePopup() {
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
    DataManager* d = DataManager::Instance();
    if (btnTapToPlay) btnTapToPlay->object().SetActive(!(d && d->userData && d->userData->isPlaying));
}

void MainScreen::ContinuePlay() {
    if (auto* cam = CameraManager::Instance()) cam->changeCameraDraw();
    if (GuiManager* g = GuiManager::Instance()) g->OnTapToFight();
    if (Character* c = RunningPlayer(engine()))
        c->transform().SetRotation(ink::Quat::LookRotation({0, 0, 1}, {0, 1, 0}));
}

}  // namespace inkway
