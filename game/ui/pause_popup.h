// The pause menu of a level: while it is open the level stands still as it does when
// the app goes away (no game time passes, the level's sounds hold, a stroke under way
// is dropped, the record is saved), and it offers resume, restart, settings and home.
// Restart and home reload the level scene; neither changes the player's progress.
#pragma once
#include "game/ui/base_popup.h"

namespace inkway {

class PausePopup : public BasePopup {
    INK_COMPONENT(PausePopup, BasePopup)
public:
    static void Describe(auto& t) {
        t.method("OnClick_Resume", &PausePopup::OnClick_Resume);
        t.method("OnClick_Restart", &PausePopup::OnClick_Restart);
        t.method("OnClick_Settings", &PausePopup::OnClick_Settings);
        t.method("OnClick_Home", &PausePopup::OnClick_Home);
    }

    void OnDisable() override;
    void OnShow() override;
    void OnClose() override;

    void OnClick_Resume() { OnClick_Close(); }
    void OnClick_Restart();
    void OnClick_Settings();
    void OnClick_Home();

    // The level stands still: from the popup's opening to its closing (or the reload).
    bool holding() const { return holding_; }

private:
    void Hold();
    void Release();
    void Reload(bool straightIntoPlay);

    bool holding_ = false;
    float heldTimeScale_ = 1;
};

}  // namespace inkway
