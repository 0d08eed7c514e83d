// A prisoner the character frees and carries: touched by the character, it climbs onto
// the character's carry point (a child named "CarryPoint", else the character itself)
// and rides there to the finish, the launch included.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "game/combat/character.h"

namespace inkway {

class PrisonAlly : public ink::Component {
    INK_COMPONENT(PrisonAlly, ink::Component)
public:
    ink::Weak<Character> character;  // found on the first frame

    static void Describe(auto& t) { t.method("SetBeingCarry", &PrisonAlly::SetBeingCarry); }

    void Start() override;
    void OnTriggerEnter(ink::Collider& other) override;
    void SetBeingCarry();
    bool carried() const { return carried_; }

private:
    bool carried_ = false;
};

}  // namespace inkway
