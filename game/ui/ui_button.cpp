/*
 * Pointer events first reach the toolkit's button, then start a short scale tween if the button
 * animates. ScaleTo kills the running tween on the button before starting another, so one scale
 * target holds at a time. The highlight object has its own tweens, and OnDisable resets both to
 * rest.
 */
#include "game/ui/ui_button.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace inkway {

INK_REGISTER(UIButton)

void UIButton::Awake() { vec3Default = {1, 1, 1}; }

void UIButton::OnDisable() {
    ink::Button::OnDisable();
    // A button hidden mid-touch comes back at rest.
    engine().tweens().Kill(&transform());
    // Killing a tween leaves the scale wherever it had got to, so the resting scale is set by
    // hand.
    transform().SetLocalScale(vec3Default);
    if (hover) {
        engine().tweens().Kill(&hover->transform());
        hover->SetActive(false);
    }
}

void UIButton::ScaleTo(ink::Vec3 to, float seconds) {
    // The newest touch wins: a press cuts the hover's grow short instead of fighting it.
    engine().tweens().Kill(&transform());
    engine().tweens().Scale(transform(), to, seconds)->SetUnscaled()->SetLink(&object());
}

void UIButton::OnPointerEnter() {
    ink::Button::OnPointerEnter();
    if (!Animates()) return;
    // With a highlight assigned, the highlight grows and the button keeps its size; without one,
    // the button itself grows by 2%.
    if (ink::Object* h = hover.get()) {
        h->SetActive(true);
        engine().tweens().Kill(&h->transform());
        engine().tweens().Scale(h->transform(), {1, 1, 1}, 0.2f)->SetEase(ink::Ease::OutBack)->SetUnscaled()->SetLink(h);
    } else {
        ScaleTo({1.02f, 1.02f, 1}, 0.1f);
    }
}

void UIButton::OnPointerExit() {
    ink::Button::OnPointerExit();
    if (!Animates()) return;
    // The button returns to rest even when it has a highlight, since a press may have shrunk it
    // before the pointer left.
    ScaleTo(vec3Default, 0.1f);
    if (ink::Object* h = hover.get()) {
        // The highlight is switched off only once its tween completes, and the weak handle covers
        // its being destroyed before that.
        ink::Weak<ink::Object> w(h);
        engine().tweens().Kill(&h->transform());
        engine().tweens()
            .Scale(h->transform(), vec3Default, 0.05f)
            ->SetUnscaled()
            ->SetLink(h)
            ->OnComplete([w] { if (w) w->SetActive(false); });
    }
}

void UIButton::OnPointerPress() {
    ink::Button::OnPointerPress();
    if (Animates()) ScaleTo({0.95f, 0.95f, 1}, 0.1f);
}

void UIButton::OnPointerRelease() {
    ink::Button::OnPointerRelease();
    if (Animates()) ScaleTo(vec3Default, 0.1f);
}

void UIButton::OnSetButtonColor(bool on) {
    // Only the alpha changes, so the graphic keeps its own tint.
    if (auto* g = object().GetComponentInChildren<ink::Graphic>(true)) g->color.a = on ? 1.0f : 0.5f;
    interactable = on;
}

}  // namespace inkway
