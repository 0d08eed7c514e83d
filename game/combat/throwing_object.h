// Something a ranged guard throws: held still in the hand, then flown in a spinning
// jump arc to the target; on landing it reports the hit to the thrower's cone, plays
// its hit effect and goes back to the game-wide ObjectPool for the next thrower.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace inkway {

class RangeAttackPool;
class SimpleRotater;

class ThrowingObject : public ink::Component {
    INK_COMPONENT(ThrowingObject, ink::Component)
public:
    float speed = 1;  // units of straight-line distance per second
    ink::AssetRef<ink::Template> hitEffect;

private:
    ink::Weak<SimpleRotater> simpleRotater;

public:
    static void Describe(auto& t) {
        t.field("speed", &ThrowingObject::speed);
        t.field("hitEffect", &ThrowingObject::hitEffect);
    }
    std::string Validate() const override;

    // The thrower that holds or threw it.
    RangeAttackPool* rangePool() const { return rangePool_.get(); }
    void SetRangePool(RangeAttackPool* pool) { rangePool_ = pool; }

    // In the hand: the spinning part reset and held still.
    void Show();
    void Hide();
    void Throw(ink::Vec3 target);

    // Thrown and not yet taken for a new hand.
    bool thrown() const { return thrown_; }
    SimpleRotater* rotater() const { return simpleRotater.get(); }

private:
    void FindRotater();
    void Hit();
    void Deactive();

    ink::Weak<RangeAttackPool> rangePool_;
    bool thrown_ = false;
    bool stored_ = false;
};

}  // namespace inkway
