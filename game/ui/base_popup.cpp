/*
 * Opening and closing both start by killing the tweens on the background and the panel, then start
 * their own, so the two animations do not fight over the same values. Closing leaves the object
 * active until the panel's tween or delay completes, and that callback deactivates it.
 */
#include "game/ui/base_popup.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"
#include "game/ui/scale_on_enable.h"

namespace inkway {

INK_REGISTER(BasePopup)

void BasePopup::KillTweens() {
    ink::Tweens& tw = engine().tweens();
    if (backgound) tw.Kill(backgound.get());
    if (popup) tw.Kill(&popup->transform());
}

void BasePopup::OnEnable() {
    // A closing animation still pending would otherwise hide the popup just reopened.
    KillTweens();
    ink::Tweens& tw = engine().tweens();
    if (ink::Image* bg = backgound.get()) {
        bg->color.a = 0;
        ink::TweenAlpha(tw, *bg, 0.5f, timeShow)->SetUnscaled();
    }
    if (ink::Object* p = popup.get()) {
        // With reduced motion the panel stands still at its size; only the dimming fades.
        if (ReducedMotion()) {
            // An earlier close may have left the panel at 0.1, so the scale is set even without an
            // animation.
            p->transform().SetLocalScale({1, 1, 1});
        } else {
            p->transform().SetLocalScale({1.15f, 1.15f, 1.15f});
            tw.Scale(p->transform(), {1, 1, 1}, timeShow)->SetEase(ink::Ease::InQuart)->SetUnscaled()->SetLink(p);
        }
    }
    OnShow();
}

void BasePopup::OnClick_Close() {
    KillTweens();
    ink::Tweens& tw = engine().tweens();
    if (ink::Image* bg = backgound.get()) ink::TweenAlpha(tw, *bg, 0, timeHide)->SetUnscaled();
    // The callbacks run up to timeHide later, so they hold a weak handle in case the object is
    // gone by then.
    ink::Weak<ink::Object> self(&object());
    if (ink::Object* p = popup.get(); p && ReducedMotion()) {
        // No shrinking: the panel goes once the dimming has faded.
        tw.Delay(timeHide, [self] { if (self) self->SetActive(false); })
            ->SetUnscaled()
            ->SetTarget(&p->transform())  // a reopening kills it with the other tweens
            ->SetLink(p);
    } else if (p) {
        tw.Scale(p->transform(), {0.1f, 0.1f, 0.1f}, timeHide)
            ->SetEase(ink::Ease::OutQuart)
            ->SetUnscaled()
            ->SetLink(p)
            ->OnComplete([self] { if (self) self->SetActive(false); });
    } else {
        object().SetActive(false);
    }
    // Runs as the closing starts; with a panel, the object is still active here.
    OnClose();
}

}  // namespace inkway
