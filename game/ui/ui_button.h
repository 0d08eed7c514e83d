// The game's button: the toolkit's button with a springy scale on touch (a little
// larger under the pointer, smaller while pressed) and an optional highlight object
// shown while the pointer is over it. The feedback runs on real time, so it works in
// slow motion and while the game is frozen.
#pragma once
#include "engine/core/math.h"
#include "engine/ui/button.h"

namespace inkway {

class UIButton : public ink::Button {
    INK_COMPONENT(UIButton, ink::Button)
public:
    bool isScale = true;
    ink::Weak<ink::Object> hover;
    ink::Vec3 vec3Default{1, 1, 1};  // the resting scale

    // The scale tweens are the press feedback; the toolkit's own is off by default.
    UIButton() { pressedScale = 1; }

    static void Describe(auto& t) {
        t.field("isScale", &UIButton::isScale);
        t.field("hover", &UIButton::hover);
        t.method("OnSetButtonColor", &UIButton::OnSetButtonColorInt);
    }

    void Awake() override;
    void OnDisable() override;
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerPress() override;
    void OnPointerRelease() override;

    // Full opacity and usable (true), or half-transparent and not usable (false).
    void OnSetButtonColor(bool on);

private:
    void OnSetButtonColorInt(int on) { OnSetButtonColor(on != 0); }
    bool Animates() const { return isScale && IsInteractable(); }
    void ScaleTo(ink::Vec3 to, float seconds);
};

}  // namespace inkway
