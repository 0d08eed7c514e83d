/*
 * Turns linear progress into eased progress with stateless closed-form curves, one switch case per
 * ease, the three bounce eases sharing one piecewise helper. Input is not clamped, so callers keep
 * t within 0 to 1.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace ink {

namespace {
// Four parabolas joined where each reaches 1. Since n equals d squared, the first hits 1 at t =
// 1/d, and each later one dips to its added constant: t = 0.5 gives about 0.766. Changing n, d or
// an offset alone makes the curve jump.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease e, float t) {
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        // Passes 1 before settling: t = 0.5 gives about 1.088.
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // Each half runs the helper at double speed and half height, meeting at 0.5.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace ink
