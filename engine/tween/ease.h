// Easing curves. The facility's default ease is OutQuad.
#pragma once

namespace ink {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// Maps progress t in [0, 1] to eased progress (Back eases overshoot outside 0..1).
float EaseValue(Ease e, float t);

}  // namespace ink
