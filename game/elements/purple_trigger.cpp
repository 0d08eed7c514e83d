/*
 * Registers the marker component, whose one handler is empty.
 */
#include "game/elements/purple_trigger.h"

namespace inkway {

INK_REGISTER(PurpleTrigger)

}  // namespace inkway
