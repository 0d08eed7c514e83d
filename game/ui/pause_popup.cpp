#include "game/level/running_level.h"
#include "game/ui/pause_popup.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/setting_popup.h"

namespace inkway {

INK_REGISTER(PausePopup)

void PausePopup::OnShow() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    Hold();
}

void PausePopup::OnClose() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    Release();
}

// A popup hidden by a reload (or by anything else) lets the level go.
void PausePopup::OnDisable() { Release(); }

void PausePopup::Hold() {
    if (holding_) return;
    holding_ = true;
    ink::Time& time = engine().time;
    heldTimeScale_ = time.timeScale;
    time.timeScale = 0;
    if (auto* audio = engine().GetSystem<ink::Audio>()) audio->Hold(true);
    if (MapElement* map = RunningMap(engine()))
        if (PathCreator* pc = map->pathCreator()) pc->CancelStroke();
    if (DataManager* d = DataManager::Instance()) d->SaveUserData();
}

void PausePopup::Release() {
    if (!holding_) return;
    holding_ = false;
    engine().time.timeScale = heldTimeScale_;
    if (auto* audio = engine().GetSystem<ink::Audio>()) audio->Hold(false);
}

void PausePopup::Reload(bool straightIntoPlay) {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    Release();
    // Only the flow's own flag: the level, gold, items and counts stay as they are.
    if (DataManager* d = DataManager::Instance(); d && d->userData) {
        d->userData->isPlaying = straightIntoPlay;
        // Home from a replayed level ends the replay: the main screen offers the level
        // reached again. A restart plays the same level once more.
        if (!straightIntoPlay) d->PlayLevel(d->userData->CurrentLevel);
    }
    if (auto* g = GameplayManager::Instance()) g->ReplayGame();
}

void PausePopup::OnClick_Restart() { Reload(true); }
void PausePopup::OnClick_Home() { Reload(false); }

void PausePopup::OnClick_Settings() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    if (GuiManager* g = GuiManager::Instance())
        if (SettingPopup* s = g->settingPopup.get()) s->object().SetActive(true);
}

}  // namespace inkway
