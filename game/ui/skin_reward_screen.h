// The gift progress screen: after a bonus win it advances the level, moves the
// progress bar one step towards the next item gift, and on the last step opens the gift
// box so the player may take it. Either button goes on to the next level.
#pragma once
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace inkway {

class SkinRewardScreen : public ink::Component {
    INK_COMPONENT(SkinRewardScreen, ink::Component)
public:
    ink::Weak<ink::Object> NoInternetPopup;
    ink::Weak<ink::Object> skillPanel;
    ink::Weak<ink::Image> giftImg;
    ink::Weak<ink::CanvasGroup> giftGroup;  // carries the PopupGiftUI
    std::vector<ink::AssetRef<ink::Texture>> giftBoxSprites;  // by currentImgID: 0, 1, 2
    ink::Weak<ink::Image> processImg;
    ink::Weak<ink::Image> processBgImg;
    ink::Weak<ink::RichText> txtProcess;
    ink::Weak<ink::RichText> txtContinue;
    int toClaim = 4;
    ink::Weak<ink::CanvasGroup> canvasGroup;  // found on this object when created
    ink::Weak<ink::Object> btnGetSkin;
    ink::Weak<ink::Object> btnContinue;
    std::vector<ink::Weak<ink::Object>> fireworks;

    static void Describe(auto& t) {
        t.field("NoInternetPopup", &SkinRewardScreen::NoInternetPopup);
        t.field("skillPanel", &SkinRewardScreen::skillPanel);
        t.field("giftImg", &SkinRewardScreen::giftImg);
        t.field("giftGroup", &SkinRewardScreen::giftGroup);
        t.field("giftBoxSprites", &SkinRewardScreen::giftBoxSprites);
        t.field("processImg", &SkinRewardScreen::processImg);
        t.field("processBgImg", &SkinRewardScreen::processBgImg);
        t.field("txtProcess", &SkinRewardScreen::txtProcess);
        t.field("txtContinue", &SkinRewardScreen::txtContinue);
        t.field("toClaim", &SkinRewardScreen::toClaim);
        t.field("btnGetSkin", &SkinRewardScreen::btnGetSkin);
        t.field("btnContinue", &SkinRewardScreen::btnContinue);
        t.field("fireworks", &SkinRewardScreen::fireworks);
        t.method("Onclick_NoThanks", &SkinRewardScreen::Onclick_NoThanks);
        t.method("OnClick_GetSkin_Ads", &SkinRewardScreen::OnClick_GetSkin_Ads);
        t.method("OnClick_Retry", &SkinRewardScreen::OnClick_Retry);
        t.method("OnClick_ClosePopup", &SkinRewardScreen::OnClick_ClosePopup);
    }
    std::string Validate() const override;

    void Awake() override;
    void OnEnable() override;
    // The continue button.
    void Onclick_NoThanks();
    // The take-the-gift button.
    void OnClick_GetSkin_Ads();
    // The no-internet popup's retry: the button the player pressed last, again, so a
    // gift asked for is not lost to a dropped connection.
    void OnClick_Retry();
    // Closes the no-internet popup back to the gift progress.
    void OnClick_ClosePopup();

    // Shown by a bonus win that has already advanced the level in the same write as its
    // gold: this showing does not advance it again.
    void ShowAfterWin();

    // "25%": the progress 0..1 in whole percent, halves to the even neighbour.
    static std::string PercentText(float value);

private:
    void GetSkinAds();
    void UpdateProcess(bool reload = true);
    void NextLevel();
    void OnProgressShown(float next);
    void ShowGiftBox(int id, bool nativeSize);

    bool lastAskedGift_ = false;
    bool levelAdvanced_ = false;
};

}  // namespace inkway
