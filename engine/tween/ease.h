// Easing curves. The facility's default ease is OutQuad.
#pragma once
#include "engine/scene/reflect.h"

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

// Eases can be authored by name in content files.
INK_ENUM_NAMES(ink::Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
               InQuart, OutQuart, InOutQuart, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce);

