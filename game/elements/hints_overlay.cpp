/*
 * Runs a pop-in and then an endless swell on the object's direct children each time it is enabled,
 * and sets them back to full size when disabled. The child index sets the delay of each pop, and
 * each swell starts when its own pop completes, so the offset carries over.
 */
#include "game/elements/hints_overlay.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "game/elements/element_role.h"
#include "game/ui/scale_on_enable.h"

namespace inkway {

INK_REGISTER(HintsOverlay)
INKWAY_NO_ROLE(HintsOverlay, "arrows that show the way, nothing in it")

void HintsOverlay::OnEnable() {
    ink::Tweens& tw = engine().tweens();
    bool still = ReducedMotion();
    const auto& arrows = transform().children();
    for (size_t i = 0; i < arrows.size(); ++i) {
        ink::Transform& a = *arrows[i];
        // A tween left from an earlier run would compete with the new one for the same scale.
        tw.Kill(&a);
        a.SetLocalScale({1, 1, 1});
        if (still) continue;
        // Each arrow starts its swell as it lands, a stagger after the one before it,
        // so the swell keeps running along the row.
        a.SetLocalScale({0, 0, 0});
        // With the default values the third arrow (i = 2) waits 0.14 s and lands at 0.44 s.
        tw.Scale(a, {1, 1, 1}, popSeconds)
            ->SetDelay(stagger * float(i))
            ->SetEase(ink::Ease::OutBack)
            ->SetLink(&a.object())
            ->OnComplete([&tw, &a, this] {
                tw.Scale(a, {swell, 1, swell}, swellSeconds)
                    ->SetEase(ink::Ease::InOutSine)
                    ->SetLoops(-1, ink::LoopType::Yoyo)
                    ->SetLink(&a.object());
            });
    }
}

void HintsOverlay::OnDisable() {
    for (ink::Transform* a : transform().children()) {
        // The swell loops without end, so it must be killed before the scale is reset.
        engine().tweens().Kill(a);
        a->SetLocalScale({1, 1, 1});
    }
}

}  // namespace inkway
