// The door of the public toilet: swings open when the character reaches the finish
// place or presses the toilet button.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class Animator;
}

namespace inkway {

class FinishDoor : public ink::Component {
    INK_COMPONENT(FinishDoor, ink::Component)
public:
    static void Describe(auto& t) { t.method("OpenFinalDoor", &FinishDoor::OpenFinalDoor); }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OpenFinalDoor();
    ink::Animator* animator() const { return animator_.get(); }

private:
    ink::Weak<ink::Animator> animator_;
};

}  // namespace inkway
