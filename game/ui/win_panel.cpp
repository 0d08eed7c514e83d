/*
 * Runs the win panel from its opening to the move to the next level. Enabling it resets the panel,
 * animates it in and plays the win sound. Each of the two reward buttons notes its choice in
 * lastAskedBonus_ and passes through OnlineGate before AdsNext or NormalNext runs. Those two pay
 * the gold and advance the level inside one save batch, and only then change the screen.
 */
#include "game/ui/win_panel.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tween.h"

#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/connectivity.h"
#include "game/ui/scale_on_enable.h"
#include "game/ui/skin_reward_screen.h"

namespace inkway {

INK_REGISTER(WinPanel)

namespace {
// A missing manager or player record counts as no skins left, so the bonus path then goes straight
// to the next level.
bool SkinsLeftToUnlock() {
    DataManager* d = DataManager::Instance();
    return d && d->userData && !d->userData->CanUnlockSkinIds.empty();
}
}  // namespace

void WinPanel::OnEnable() {
    // Init comes first because it reactivates panelComps, which an earlier click may have left
    // hidden; ShowIn then animates it.
    Init();
    ShowIn();
    if (auto* fx = EffectManager::Instance()) fx->PlayWinSound();
}

// The panel comes in: it fades up and settles from a little smaller (with reduced
// motion it only fades). Real time, as the finale may have slowed the game's.
void WinPanel::ShowIn() {
    ink::Object* p = panelComps.get();
    if (!p) return;
    ink::Tweens& tw = engine().tweens();
    // Tweens left from an earlier opening are stopped first, or two of them would write the same
    // scale or alpha.
    tw.Kill(&p->transform());
    if (auto* g = p->GetComponent<ink::CanvasGroup>()) {
        tw.Kill(g);
        g->alpha = 0;
        ink::TweenAlpha(tw, *g, 1, 0.25f)->SetUnscaled();
    }
    if (ReducedMotion()) {
        // Set outright, as a tween killed above may have left the scale part of the way.
        p->transform().SetLocalScale({1, 1, 1});
        return;
    }
    p->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    tw.Scale(p->transform(), {1, 1, 1}, 0.4f)->SetEase(ink::Ease::OutBack)->SetUnscaled()->SetLink(p);
}

void WinPanel::Init() {
    if (panelComps) panelComps->SetActive(true);
    if (coin) coin->text = "+" + std::to_string(winCoin);
    if (DataManager* d = DataManager::Instance(); d && d->userData) d->userData->isPlaying = false;
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
}

// Shows the same product that AdsNext pays: 100 coins times 3 gives "+300". Call it again whenever
// adsValue changes, since Init refreshes only the plain amount.
void WinPanel::ChangeCoinValue() {
    if (adsCoin) adsCoin->text = "+" + std::to_string(winCoin * adsValue) + " <sprite=0>";
}

void WinPanel::OnClick_Ads() {
    // Noted before the gate, so that a retry from the popup repeats this button and not the other.
    lastAskedBonus_ = true;
    // The callback holds a weak reference and tests it, as the panel may be gone by the time the
    // gate calls back.
    ink::Weak<WinPanel> self(this);
    OnlineGate(*this, NoInternetPopup, [self] { if (self) self->AdsNext(); });
}

void WinPanel::OnClick_NoThanks() {
    lastAskedBonus_ = false;
    ink::Weak<WinPanel> self(this);
    OnlineGate(*this, NoInternetPopup, [self] { if (self) self->NormalNext(); },
               [self] {
                   if (self && self->panelComps) self->panelComps->SetActive(false);
               });
}

void WinPanel::OnClick_Retry() {
    if (lastAskedBonus_) OnClick_Ads();
    else OnClick_NoThanks();
}

void WinPanel::OnClick_ClosePopup() {
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
    // The gate's second callback in OnClick_NoThanks may have hidden the panel, so closing the
    // popup has to bring it back.
    if (panelComps) panelComps->SetActive(true);
}

void WinPanel::AdsNext() {
    DataManager* d = DataManager::Instance();
    // Decided once, before the gold and the level change, so the payout cannot switch the route
    // halfway.
    bool gift = SkinsLeftToUnlock();
    // Paid and advanced in one write, also on the way to the gift progress screen, so
    // a kill in between cannot pay twice.
    if (d) {
        // The batch ends with this block, before the next level or the gift screen is started.
        DataManager::SaveBatch batch(*d);
        d->AddGold(winCoin * adsValue);
        d->UserLevelUp();
    }
    if (!gift) {
        if (auto* g = GameplayManager::Instance()) g->NextLevel();
        return;
    }
    // The gift progress screen takes over from here; the level is already advanced.
    if (panelComps) panelComps->SetActive(false);
    if (!giftScreen) return;
    // SkinRewardScreen opens through its own entry point; an object without that component is
    // simply activated.
    if (auto* screen = giftScreen->GetComponent<SkinRewardScreen>()) screen->ShowAfterWin();
    else giftScreen->SetActive(true);
}

void WinPanel::NormalNext() {
    // Unlike the bonus path, remaining skins only decide here whether the panel is hidden first:
    // NextLevel follows in both cases.
    if (SkinsLeftToUnlock() && panelComps) panelComps->SetActive(false);
    if (DataManager* d = DataManager::Instance()) {
        DataManager::SaveBatch batch(*d);
        d->AddGold(winCoin);
        d->UserLevelUp();
    }
    if (auto* g = GameplayManager::Instance()) g->NextLevel();
}

void WinPanel::NextLevel() {
    if (DataManager* d = DataManager::Instance()) d->UserLevelUp();
    if (auto* g = GameplayManager::Instance()) g->NextLevel();
}

}  // namespace inkway
