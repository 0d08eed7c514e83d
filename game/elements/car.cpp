/*
 * Ends the level when the car hits the player: the car's mover is halted, the drawn path is
 * cleared and the player is put in the Lose state.
 */
#include "game/elements/car.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"
#include "game/movement/enemy_mover.h"

namespace inkway {

INK_REGISTER(Car)
INKWAY_ROLE(Car, self) { return {Hazard("car")}; }

void Car::OnCollisionEnter(const ink::Collision& c) {
    Character* player = PlayerOf(c.object);
    if (!player) return;
    engine().log.Trace("Collide");
    // The mover is optional: a car without one still ends the level.
    if (auto* mover = GetComponent<EnemyMover>()) mover->canMove = false;
    ClearDrawnPath(engine());
    PutInState(*player, PlayerState::Lose);
}

}  // namespace inkway
