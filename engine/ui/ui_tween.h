// Tweens of the user interface: a canvas group's or a graphic's alpha and an
// image's fill amount, for fades, meters and timers.
#pragma once
#include "engine/tween/tween.h"

namespace ink {

class CanvasGroup;
class Graphic;
class Image;

// Each tween's kill target is the component it changes, and it dies quietly with
// the component's object.
Tween::Ptr TweenAlpha(Tweens& tweens, CanvasGroup& group, float end, float duration);
Tween::Ptr TweenAlpha(Tweens& tweens, Graphic& graphic, float end, float duration);
Tween::Ptr TweenFill(Tweens& tweens, Image& image, float end, float duration);

}  // namespace ink
