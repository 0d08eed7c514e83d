/*
 * Each switch handler follows one path: it flips the stored setting in DataManager, notifies
 * whatever depends on it, then calls RefeshState to redraw the switches from the stored values.
 * The popup keeps no copy of a setting, so what it shows follows DataManager. The two link
 * handlers go through the engine's Platform system instead and change no setting.
 */
#include "game/ui/setting_popup.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "game/core/data_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/handed_layout.h"
#include "game/ui/scale_on_enable.h"

namespace inkway {

INK_REGISTER(SettingPopup)

void SettingPopup::OnShow() {
    BasePopup::OnShow();
    RefeshState();
}

// Without a DataManager the switches keep their last look; a switch that is not assigned is
// skipped, so a layout may leave some out.
void SettingPopup::RefeshState() {
    DataManager* d = DataManager::Instance();
    if (!d) return;
    if (soundToggle) soundToggle->SetActive(d->IsSoundOn());
    if (musicToggle) musicToggle->SetActive(d->IsMusicOn());
    if (vibrationToggle) vibrationToggle->SetActive(d->IsVibrationOn());
    if (reducedMotionToggle) reducedMotionToggle->SetActive(d->IsReducedMotionOn());
    if (leftHandedToggle) leftHandedToggle->SetActive(d->IsLeftHandedOn());
}

void SettingPopup::OnClick_Sound() {
    if (DataManager* d = DataManager::Instance()) d->TurnSound();
    if (EffectManager* fx = EffectManager::Instance()) fx->bgSound();
    RefeshState();
}

void SettingPopup::OnClick_Music() {
    if (DataManager* d = DataManager::Instance()) d->TurnMusic();
    if (EffectManager* fx = EffectManager::Instance()) fx->musicSound();
    RefeshState();
}

void SettingPopup::OnClick_Vibration() {
    if (DataManager* d = DataManager::Instance()) d->TurnVibration();
    RefeshState();
}

void SettingPopup::OnClick_ReducedMotion() {
    // The flip must come first, because ApplyMotionSetting matches the pulses to the setting as it
    // then stands.
    if (DataManager* d = DataManager::Instance()) d->TurnReducedMotion();
    // Pulses already running settle at once.
    ScaleOnEnable::ApplyMotionSetting(engine());
    RefeshState();
}

void SettingPopup::OnClick_LeftHanded() {
    if (DataManager* d = DataManager::Instance()) d->TurnLeftHanded();
    HandedLayout::ApplyAll(engine());
    RefeshState();
}

void SettingPopup::OnClick_Rate() {
    if (auto* p = engine().GetSystem<ink::Platform>()) p->OpenUrl(StoreUrl(p->appId()));
}

void SettingPopup::OnClick_Privacy() {
    if (auto* p = engine().GetSystem<ink::Platform>()) p->OpenUrl(p->privacyUrl());
}

}  // namespace inkway
