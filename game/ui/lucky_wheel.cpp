/*
 * Turns a swinging pointer into a bonus multiplier. While the swing plays, WheelPointer sends a
 * message each frame to the wheel, which compares the pointer's angle with the edge of the current
 * band and steps the index by at most one. The index and direction carry over between calls, and
 * OnEnable resets both.
 */
#include "game/ui/lucky_wheel.h"

#include <cmath>

namespace inkway {

INK_REGISTER(LuckyWheel)
INK_REGISTER(WheelPointer)

std::string LuckyWheel::Validate() const {
    // With a single band there would be no neighbour to step to.
    if (wheelInfos.size() < 2) return "wheelInfos: needs at least two bands";
    return {};
}

int LuckyWheel::CurrentWheelMulValue() const {
    if (_currentWheelIndex < 0 || _currentWheelIndex >= int(wheelInfos.size())) return 0;
    return wheelInfos[size_t(_currentWheelIndex)].wheelValue;
}

void LuckyWheel::OnEnable() {
    _currentWheelIndex = 0;
    _wheelRotateDirection = 1;
}

void LuckyWheel::OnUpdateWheel() {
    ink::Object* pointer = wheelPointerTransform.get();
    int n = int(wheelInfos.size());
    if (!pointer || n < 2) return;
    ink::Vec3 up = pointer->transform().up();
    // Degrees from the x axis: pointing right is 0, straight up 90, left 180.
    float angle = std::atan2(up.y, up.x) * 57.29578f;
    const WheelInfo& band = wheelInfos[size_t(_currentWheelIndex)];
    bool crossed = false;
    // Direction 1 means a falling angle: with upperAngle 120, a reading of 118 enters the next
    // band.
    if (_wheelRotateDirection == 1) {
        if (angle <= band.upperAngle) {
            ++_currentWheelIndex;
            crossed = true;
            // Turning at the ends keeps the index in range: with five bands, reaching index 4 sets
            // the direction back towards 0.
            if (_currentWheelIndex >= n - 1) _wheelRotateDirection = -1;
        }
    } else if (angle >= band.lowerAngle) {
        --_currentWheelIndex;
        crossed = true;
        if (_currentWheelIndex <= 0) _wheelRotateDirection = 1;
    }
    if (!crossed) return;
    if (WinPanel* panel = winPanel.get()) {
        panel->adsValue = CurrentWheelMulValue();
        panel->ChangeCoinValue();
    }
}

void WheelPointer::LateUpdate() {
    auto* anim = GetComponent<ink::Animation>();
    // Once the swing stops no more messages go out, so the last band entered stands. Without an
    // Animation the updates continue.
    if (anim && !anim->isPlaying()) return;
    if (tipRadius > 0) {
        ink::Vec3 up = transform().up();
        if (ink::Object* t = tip.get()) t->transform().SetLocalPosition({up.x * tipRadius, up.y * tipRadius, 0});
        for (size_t i = 0; i < needle.size(); ++i)
            if (ink::Object* d = needle[i].get()) {
                // Three dots and a tipRadius of 100 give 25, 50 and 75, leaving the pivot and the
                // tip free.
                float r = tipRadius * float(i + 1) / float(needle.size() + 1);
                d->transform().SetLocalPosition({up.x * r, up.y * r, 0});
            }
    }
    if (ink::Object* o = target.get()) o->SendMessage(method);
}

}  // namespace inkway
