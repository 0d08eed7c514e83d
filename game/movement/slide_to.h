// The short timed slide that fights use to stop, turn and pull the character and the
// guards: faces the direction at once, then moves the body (or the bare transform)
// to the spot over the given time, holding the body's velocity at zero meanwhile.
#pragma once
#include <functional>

#include "engine/core/math.h"

namespace ink {
class Component;
class Rigidbody;
}  // namespace ink

namespace inkway {

// `onArrived` runs once the slide is over; it never runs after `self` is destroyed.
void SlideTo(ink::Component& self, ink::Rigidbody* body, ink::Vec3 target, ink::Vec3 dir, float time,
             std::function<void()> onArrived);

}  // namespace inkway
