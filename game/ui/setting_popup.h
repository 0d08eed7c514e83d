// The settings popup: sound, music and vibration switches, and the reduced-motion and
// left-handed switches, that take effect at once and are stored on the device, and
// links to the game's store page and privacy policy.
#pragma once
#include <string>

#include "game/ui/base_popup.h"

namespace inkway {

class SettingPopup : public BasePopup {
    INK_COMPONENT(SettingPopup, BasePopup)
public:
    // The "on" look of each switch, shown while its setting is on.
    ink::Weak<ink::Object> musicToggle;
    ink::Weak<ink::Object> soundToggle;
    ink::Weak<ink::Object> vibrationToggle;
    ink::Weak<ink::Object> reducedMotionToggle;
    ink::Weak<ink::Object> leftHandedToggle;

    static void Describe(auto& t) {
        t.field("musicToggle", &SettingPopup::musicToggle);
        t.field("soundToggle", &SettingPopup::soundToggle);
        t.field("vibrationToggle", &SettingPopup::vibrationToggle);
        t.field("reducedMotionToggle", &SettingPopup::reducedMotionToggle);
        t.field("leftHandedToggle", &SettingPopup::leftHandedToggle);
        t.method("OnClick_Sound", &SettingPopup::OnClick_Sound);
        t.method("OnClick_Music", &SettingPopup::OnClick_Music);
        t.method("OnClick_Vibration", &SettingPopup::OnClick_Vibration);
        t.method("OnClick_ReducedMotion", &SettingPopup::OnClick_ReducedMotion);
        t.method("OnClick_LeftHanded", &SettingPopup::OnClick_LeftHanded);
        t.method("OnClick_Rate", &SettingPopup::OnClick_Rate);
        t.method("OnClick_Privacy", &SettingPopup::OnClick_Privacy);
    }

    void OnShow() override;
    void RefeshState();
    void OnClick_Sound();
    void OnClick_Music();
    void OnClick_Vibration();
    void OnClick_ReducedMotion();
    void OnClick_LeftHanded();
    void OnClick_Rate();
    void OnClick_Privacy();

    // The store page of the app `appId`.
    static std::string StoreUrl(const std::string& appId) { return "market://details?id=" + appId; }
};

}  // namespace inkway
