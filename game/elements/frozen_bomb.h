// A freezing bomb lying on the floor. The character sets it off by walking into it: it
// hops up and bursts into ice the moment it lands back on the floor object named
// "Plane"; the burst's ice blast freezes the guards within its reach. Lying still it
// never goes off, so it waits for the player.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace inkway {

class FrozenBomb : public ink::Component {
    INK_COMPONENT(FrozenBomb, ink::Component)
public:
    float hopHeight = 1.2f;  // how high the kick throws it
    float hopTime = 0.45f;   // seconds from the kick to the landing
    static void Describe(auto& t) {
        t.field("hopHeight", &FrozenBomb::hopHeight);
        t.field("hopTime", &FrozenBomb::hopTime);
        t.method("SetOff", &FrozenBomb::SetOff);
    }
    void OnTriggerEnter(ink::Collider& other) override;
    // The kick: the hop that ends on the floor.
    void SetOff();
    bool setOff() const { return setOff_; }
    // The burst going off at `at` (on the floor): the ice effect, whose blast (a "Goal"
    // trigger) freezes every guard it reaches. The freeze item sets it off too.
    static void Burst(ink::Vec3 at);

private:
    bool setOff_ = false;
};

}  // namespace inkway
