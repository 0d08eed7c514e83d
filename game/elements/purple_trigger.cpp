/*
 * Registers the marker component and declares that it plays no element role.
 */
#include "game/elements/purple_trigger.h"

#include "game/elements/element_role.h"


namespace inkway {

INK_REGISTER(PurpleTrigger)
INKWAY_NO_ROLE(PurpleTrigger, "a marker: entering it does nothing")

}  // namespace inkway
