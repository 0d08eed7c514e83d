// The win panel: pays the level's gold, plain or multiplied by the lucky wheel, then
// goes on to the next level (or leaves the stage to the gift progress screen).
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace inkway {

class WinPanel : public ink::Component {
    INK_COMPONENT(WinPanel, ink::Component)
public:
    ink::Weak<ink::Object> NoInternetPopup;
    ink::Weak<ink::RichText> coin;
    ink::Weak<ink::RichText> adsCoin;
    int winCoin = 100;
    int adsValue = 3;
    ink::Weak<ink::Object> panelComps;
    // Shown where the bonus path hides panelComps with skins left to unlock: the gift
    // progress screen, which advances the level itself. Optional.
    ink::Weak<ink::Object> giftScreen;

    static void Describe(auto& t) {
        t.field("NoInternetPopup", &WinPanel::NoInternetPopup);
        t.field("coin", &WinPanel::coin);
        t.field("adsCoin", &WinPanel::adsCoin);
        t.field("winCoin", &WinPanel::winCoin);
        t.field("adsValue", &WinPanel::adsValue);
        t.field("panelComps", &WinPanel::panelComps);
        t.field("giftScreen", &WinPanel::giftScreen);
        t.method("OnClick_Ads", &WinPanel::OnClick_Ads);
        t.method("OnClick_NoThanks", &WinPanel::OnClick_NoThanks);
        t.method("OnClick_Retry", &WinPanel::OnClick_Retry);
        t.method("OnClick_ClosePopup", &WinPanel::OnClick_ClosePopup);
        t.method("ChangeCoinValue", &WinPanel::ChangeCoinValue);
    }

    void OnEnable() override;
    void Init();
    void ChangeCoinValue();
    void OnClick_Ads();
    void OnClick_NoThanks();
    // The no-internet popup's retry: the button the player pressed, again, so a bonus
    // asked for is not paid as the plain reward.
    void OnClick_Retry();
    // Closes the no-internet popup back to the panel.
    void OnClick_ClosePopup();

private:
    void ShowIn();
    void AdsNext();
    void NormalNext();
    void NextLevel();

    bool lastAskedBonus_ = false;
};

}  // namespace inkway
