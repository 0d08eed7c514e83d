// The lose panel: counts the loss and offers a replay straight into play.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace inkway {

class LosePanel : public ink::Component {
    INK_COMPONENT(LosePanel, ink::Component)
public:
    ink::Weak<ink::Object> NoInternetPopup;
    ink::Weak<ink::Button> btnRePlay;
    ink::Weak<ink::Image> loseImage;

    static void Describe(auto& t) {
        t.field("NoInternetPopup", &LosePanel::NoInternetPopup);
        t.field("btnRePlay", &LosePanel::btnRePlay);
        t.field("loseImage", &LosePanel::loseImage);
        t.method("OnClick_Replay", &LosePanel::OnClick_Replay);
        t.method("OnClick_ClosePopup", &LosePanel::OnClick_ClosePopup);
    }

    void OnEnable() override;
    void OnClick_Replay();
    // Closes the no-internet popup back to the panel and its replay button.
    void OnClick_ClosePopup();

private:
    void Replay();
};

}  // namespace inkway
