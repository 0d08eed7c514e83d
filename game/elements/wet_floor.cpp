#include "game/elements/wet_floor.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"

namespace inkway {

INK_REGISTER(WetFloor)
INKWAY_ROLE(WetFloor, self) { return {ElementRole{ElementRole::Kind::Slip, "wet floor"}}; }

void WetFloor::OnTriggerEnter(ink::Collider& other) {
    Character* c = PlayerOf(other);
    if (!c) return;
    ClearDrawnPath(engine());
    // The character's vision cone, when it has one, hides itself.
    c->object().SendMessage("HideVision");
    c->GetDamage(0);
}

}  // namespace inkway
