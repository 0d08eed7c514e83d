/*
 * Detaches the object in Start by giving its transform a null parent.
 */
#include "game/core/unparent.h"

#include "engine/scene/object.h"

namespace inkway {

INK_REGISTER(Unparent)

void Unparent::Start() { transform().SetParent(nullptr, true); }

}  // namespace inkway
