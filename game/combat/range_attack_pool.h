// A ranged guard's thrower: fills the hand with one throwable object on its first
// frame and throws it at a target. Thrown objects come back through the game-wide
// ObjectPool, so any thrower reuses any landed one.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace inkway {

class ThrowingObject;

class RangeAttackPool : public ink::Component {
    INK_COMPONENT(RangeAttackPool, ink::Component)
public:
    ink::AssetRef<ink::Template> throwingObject;  // a template whose root carries a ThrowingObject
    ink::Weak<ink::Object> holder;                // the hand

private:
    ink::Weak<ThrowingObject> currentThrowing;

public:
    // The vision cone that owns this thrower; a landed throw calls its
    // "GetDamageEvent" with 0. Set by the cone's set-up and by Enemy on creation.
    ink::Weak<ink::Component> fov;

    static void Describe(auto& t) {
        t.field("throwingObject", &RangeAttackPool::throwingObject);
        t.field("holder", &RangeAttackPool::holder);
        t.method("Show", &RangeAttackPool::Show);
    }
    std::string Validate() const override;

    void Start() override;
    // Puts a throwable object in the hand.
    void Show();
    // Throws the object in hand at `target`; a hand already emptied is filled first.
    void Throw(ink::Vec3 target);

    ThrowingObject* inHand() const { return currentThrowing.get(); }
};

}  // namespace inkway
