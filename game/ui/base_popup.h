// The base of the game's popups: a dimming background and a panel that settles in from
// a little larger when the popup opens and shrinks away when it closes. The animations
// run on real time, so a popup opens normally while the game is paused or slowed.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace inkway {

class BasePopup : public ink::Component {
    INK_COMPONENT(BasePopup, ink::Component)
public:
    float timeShow = 0.5f;
    float timeHide = 0.5f;
    ink::Weak<ink::Image> backgound;
    ink::Weak<ink::Object> popup;

    static void Describe(auto& t) {
        t.field("timeShow", &BasePopup::timeShow);
        t.field("timeHide", &BasePopup::timeHide);
        t.field("backgound", &BasePopup::backgound);
        t.field("popup", &BasePopup::popup);
        t.method("OnClick_Close", &BasePopup::OnClick_Close);
    }

    void OnEnable() override;
    // The close button: the closing animation, then the popup's object is hidden.
    virtual void OnClick_Close();
    virtual void OnShow() {}
    virtual void OnClose() {}

private:
    void KillTweens();
};

}  // namespace inkway
