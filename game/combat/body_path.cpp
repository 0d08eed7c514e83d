#include "game/combat/body_path.h"

#include "engine/physics/rigidbody.h"

namespace inkway {

INK_REGISTER(BodyPath)

void BodyPath::Awake() {
    rigid = GetComponent<ink::Rigidbody>();
    if (rigid) rigid->SetKinematic(true);
}

void BodyPath::SetKinematic(bool val) {
    if (!rigid) return;
    rigid->SetVelocity({0, 0, 0});
    rigid->SetKinematic(val);
}

}  // namespace inkway
