#include "game/combat/body_path.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(BodyPath)
INKWAY_NO_ROLE(BodyPath, "a body part's ragdoll path")

void BodyPath::Awake() {
    rigid = GetComponent<ink::Rigidbody>();
    if (rigid) rigid->SetKinematic(true);
}

void BodyPath::SetKinematic(bool val) {
    if (!rigid) return;
    rigid->SetVelocity({0, 0, 0});
    rigid->SetKinematic(val);
    // The bone's shapes are authored switched off so that the living character only
    // touches the world through its capsule; a limp body needs them.
    if (!val)
        for (auto* c : object().GetComponents<ink::Collider>()) c->SetEnabled(true);
}

}  // namespace inkway
