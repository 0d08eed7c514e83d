/*
 * Counts a loss whenever the panel is enabled, then takes a press of replay either straight to
 * Replay or through OnlineGate, which gets that same step as one callback and the hiding of the
 * button and picture as the other; OnClick_ClosePopup brings those two back.
 */
#include "game/ui/lose_panel.h"

#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/connectivity.h"

namespace inkway {

INK_REGISTER(LosePanel)

void LosePanel::OnEnable() {
    if (auto* fx = EffectManager::Instance()) fx->PlayLoseSound();
    if (DataManager* d = DataManager::Instance(); d && d->userData) d->userData->lostTime += 1;
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
}

void LosePanel::OnClick_Replay() {
    // The first level plays offline, so replaying it needs no connection either.
    if (DataManager* d = DataManager::Instance(); d && d->userData && d->PlayingLevel() == 0) {
        if (NoInternetPopup) NoInternetPopup->SetActive(false);
        Replay();
        return;
    }
    // The callbacks hold a weak handle, so one that runs after the panel is gone does nothing.
    ink::Weak<LosePanel> self(this);
    OnlineGate(*this, NoInternetPopup, [self] { if (self) self->Replay(); },
               [self] {
                   if (!self) return;
                   if (self->btnRePlay) self->btnRePlay->object().SetActive(false);
                   if (self->loseImage) self->loseImage->object().SetActive(false);
               });
}

void LosePanel::OnClick_ClosePopup() {
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
    if (btnRePlay) btnRePlay->object().SetActive(true);
    if (loseImage) loseImage->object().SetActive(true);
}

void LosePanel::Replay() {
    // Set before ReplayGame, because MainScreen reads this flag as it starts and hides its
    // tap-to-play button while it is true.
    if (DataManager* d = DataManager::Instance(); d && d->userData) d->userData->isPlaying = true;
    if (auto* g = GameplayManager::Instance()) g->ReplayGame();
}

}  // namespace inkway
