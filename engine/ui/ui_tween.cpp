/*
 * Each public function hands a shared helper a getter and a setter for one float, and the helper
 * builds the tween around a weak reference to the component.
 */
#include "engine/ui/ui_tween.h"

#include "engine/ui/image.h"

namespace ink {

namespace {

// A float tween on one component through a weak reference, keyed and linked to it.
template <class C, class Get, class Set>
Tween::Ptr On(Tweens& tweens, C& c, Get get, Set set, float end, float duration) {
    Weak<C> w(&c);
    // Either callback can run when the component is already gone: the getter then answers 0 and
    // the setter writes nothing.
    auto t = tweens.Float([w, get] { return w ? get(*w) : 0.0f; },
                          [w, set](float v) {
                              if (w) set(*w, v);
                          },
                          end, duration);
    t->SetTarget(&c);
    t->SetLink(&c.object());
    return t;
}

}  // namespace

Tween::Ptr TweenAlpha(Tweens& tweens, CanvasGroup& group, float end, float duration) {
    return On(tweens, group, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; }, end,
              duration);
}

Tween::Ptr TweenAlpha(Tweens& tweens, Graphic& graphic, float end, float duration) {
    return On(tweens, graphic, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float v) { g.color.a = v; }, end,
              duration);
}

Tween::Ptr TweenFill(Tweens& tweens, Image& image, float end, float duration) {
    // Goes through the accessors and not a plain field, so each step of the tween passes through
    // SetFillAmount.
    return On(tweens, image, [](Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); },
              end, duration);
}

}  // namespace ink
