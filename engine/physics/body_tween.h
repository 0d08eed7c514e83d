// Tweens that move a rigid body through physics position moves, so that the body
// pushes, triggers and reports a velocity on the way, as a moved body should.
#pragma once
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace ink {

class Rigidbody;

// Moves the body to `end` over `duration` seconds. The tween's kill target is the
// body, and it dies quietly with the body's object.
Tween::Ptr TweenBodyMove(Tweens& tweens, Rigidbody& body, Vec3 end, float duration);

}  // namespace ink
