/*
 * Turns its object by the same three angles in each physics step, unscaled by time.
 */
#include "game/combat/simple_rotater.h"

#include "game/elements/element_role.h"


namespace inkway {

INK_REGISTER(SimpleRotater)
INKWAY_NO_ROLE(SimpleRotater, "a turning look")

void SimpleRotater::FixedUpdate() { transform().Rotate({XSpeed, YSpeed, ZSpeed}); }

}  // namespace inkway
