// A firing spot on the floor: while the walking character is inside the zone's
// collider it aims its gun at the target and keeps shooting (its performShoot every
// frame), until the target is down. How a level lets the character shoot the boss
// or a breakable wall.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Character;

class FireZone : public ink::Component {
    INK_COMPONENT(FireZone, ink::Component)
public:
    ink::Weak<ink::Object> target;  // what the character shoots at

    static void Describe(auto& t) { t.field("target", &FireZone::target); }

    void Update() override;

    // Whether `p` (the character's feet) stands inside the zone.
    bool Contains(ink::Vec3 p) const;
    // A boss still alive, a wall still standing, anything else while it is active.
    bool TargetStanding() const;
};

}  // namespace inkway
