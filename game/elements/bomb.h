// A bomb lying on a guard's way. It lies cold until the player's stroke is accepted
// (the world runs from the load, so a bomb live from the start would go off on a
// patrol before the player could act); from then on the first guard to walk into it,
// or one standing in it when it is lit, is blown away, and the bomb with it.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class Bomb : public ink::Component {
    INK_COMPONENT(Bomb, ink::Component)
public:
    ink::Weak<ink::Object> fuse;  // the burning fuse, shown once the bomb is lit
    static void Describe(auto& t) {
        t.field("fuse", &Bomb::fuse);
        t.method("Arm", &Bomb::Arm);
    }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(ink::Collider& other) override;
    // Lights the fuse (the stroke was accepted); a guard already inside goes at once.
    void Arm();
    bool armed() const { return armed_; }

private:
    void Blow(ink::Collider& other);
    bool armed_ = false;
};

}  // namespace inkway
