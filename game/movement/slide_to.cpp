/*
 * Turns an object at once and then tweens it to a spot, through its rigid body when it has one and
 * its transform otherwise.
 */
#include "game/movement/slide_to.h"

#include "engine/core/engine.h"
#include "engine/physics/body_tween.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"

namespace inkway {

void SlideTo(ink::Component& self, ink::Rigidbody* body, ink::Vec3 target, ink::Vec3 dir, float time,
             std::function<void()> onArrived) {
    ink::Quat facing = ink::Quat::LookRotation(dir, ink::Vec3::Up());
    // The weak handle is tested when the tween ends, so a component destroyed during the slide
    // gets no callback. An empty callback is allowed too.
    auto done = [w = ink::Weak<ink::Component>(&self), onArrived = std::move(onArrived)] {
        if (w && onArrived) onArrived();
    };
    ink::Tweens& tweens = self.engine().tweens();
    if (!body) {
        self.transform().SetRotation(facing);
        tweens.Move(self.transform(), target, time)->OnComplete(done);
        return;
    }
    body->SetVelocity(ink::Vec3::Zero());
    self.transform().SetRotation(facing);
    ink::Tween::Ptr t = ink::TweenBodyMove(tweens, *body, target, time);
    // Velocity is zeroed on every tween update, so speed picked up during the slide cannot add to
    // it.
    t->OnUpdate([w = ink::Weak<ink::Rigidbody>(body)] {
        if (w) w->SetVelocity(ink::Vec3::Zero());
    });
    t->OnComplete(done);
}

}  // namespace inkway
