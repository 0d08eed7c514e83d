/*
 * Tweens a body by reading its physics position and queueing each new value through MovePosition.
 */
#include "engine/physics/body_tween.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace ink {

Tween::Ptr TweenBodyMove(Tweens& tweens, Rigidbody& body, Vec3 end, float duration) {
    // Weak, so a tween that outlasts the body does nothing.
    Weak<Rigidbody> w(&body);
    auto t = tweens.Vector(
        [w]() { return w ? w->position() : Vec3{}; },
        [w](Vec3 p) {
            if (w) w->MovePosition(p);
        },
        end, duration);
    t->SetTarget(&body);
    t->SetLink(&body.object());
    return t;
}

}  // namespace ink
