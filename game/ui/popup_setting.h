// A lighter popup: its panel bounces in while the whole popup fades in, and quickly
// shrinks and fades away on Close. Follows the game's time.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace inkway {

class PopupSetting : public ink::Component {
    INK_COMPONENT(PopupSetting, ink::Component)
public:
    ink::Weak<ink::Object> popup;
    ink::Weak<ink::CanvasGroup> canvasGroup;
    ink::Weak<ink::Image> soundToggle;  // kept for the layout; no behaviour

    static void Describe(auto& t) {
        t.field("popup", &PopupSetting::popup);
        t.field("canvasGroup", &PopupSetting::canvasGroup);
        t.field("soundToggle", &PopupSetting::soundToggle);
        t.method("Close", &PopupSetting::Close);
    }

    void OnEnable() override;
    void Close();

private:
    void KillTweens();
};

}  // namespace inkway
