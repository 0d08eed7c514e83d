/*
 * Opens and closes a popup with two tweens, a scale on the panel and an alpha on the group. Each
 * direction first kills the tweens still running on them, so that an opening and a closing never
 * pull the same value two ways.
 */
#include "game/ui/popup_setting.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"
#include "game/ui/scale_on_enable.h"

namespace inkway {

INK_REGISTER(PopupSetting)

void PopupSetting::KillTweens() {
    ink::Tweens& tw = engine().tweens();
    if (canvasGroup) tw.Kill(canvasGroup.get());
    if (popup) tw.Kill(&popup->transform());
}

void PopupSetting::OnEnable() {
    KillTweens();
    ink::Tweens& tw = engine().tweens();
    if (ink::Object* p = popup.get()) {
        if (ReducedMotion()) {
            p->transform().SetLocalScale({1, 1, 1});  // a fade alone
        } else {
            p->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
            tw.Scale(p->transform(), {1, 1, 1}, 0.35f)->SetEase(ink::Ease::OutBounce)->SetLink(p);
        }
    }
    if (ink::CanvasGroup* g = canvasGroup.get()) {
        g->alpha = 0;
        ink::TweenAlpha(tw, *g, 1, 0.35f);
    }
}

void PopupSetting::Close() {
    KillTweens();
    ink::Tweens& tw = engine().tweens();
    if (ink::CanvasGroup* g = canvasGroup.get()) {
        g->alpha = 1;
        ink::TweenAlpha(tw, *g, 0, 0.2f);
    }
    ink::Weak<ink::Object> self(&object());
    if (ink::Object* p = popup.get()) {
        // With reduced motion the scale aims at full size and shows no shrink, yet the tween is
        // still needed: its completion deactivates the popup after 0.2 seconds.
        tw.Scale(p->transform(), ReducedMotion() ? ink::Vec3{1, 1, 1} : ink::Vec3{0, 0, 0}, 0.2f)
            ->SetLink(p)
            ->OnComplete([self] { if (self) self->SetActive(false); });
    } else {
        // Without a panel no tween can report the end, so the popup goes at once.
        object().SetActive(false);
    }
}

}  // namespace inkway
