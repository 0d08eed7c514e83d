/*
 * Applies the three speeds as one rotation on each FixedUpdate.
 */
#include "game/combat/simple_rotater.h"

namespace inkway {

INK_REGISTER(SimpleRotater)

void SimpleRotater::FixedUpdate() { transform().Rotate({XSpeed, YSpeed, ZSpeed}); }

}  // namespace inkway
