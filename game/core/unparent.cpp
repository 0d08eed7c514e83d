/*
 * Detaches the object from its parent in Start, leaving it in place in the world.
 */
#include "game/core/unparent.h"

#include "engine/scene/object.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(Unparent)
INKWAY_NO_ROLE(Unparent, "moves its object to the scene's top")

void Unparent::Start() { transform().SetParent(nullptr, true); }

}  // namespace inkway
