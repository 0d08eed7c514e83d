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
    }

    void OnEnable() override;
    void OnClick_Replay();

private:
    void Replay();
};

}  // namespace inkway
