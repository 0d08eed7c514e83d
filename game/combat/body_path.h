// Marks a ragdoll bone: its rigid body follows the animation (kinematic) until the
// character dies, then physics takes over and the bone's own colliders switch on.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class Rigidbody;
}

namespace inkway {

class BodyPath : public ink::Component {
    INK_COMPONENT(BodyPath, ink::Component)
public:
    void Awake() override;
    // Zero velocity, then the kinematic flag.
    void SetKinematic(bool val);
    ink::Rigidbody* rigidbody() const { return rigid.get(); }

private:
    ink::Weak<ink::Rigidbody> rigid;
};

}  // namespace inkway
