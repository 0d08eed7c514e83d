/*
 * Registers Light and derives its unit travel direction from the transform.
 */
#include "engine/render/light.h"

#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Light)

Vec3 Light::direction() const { return transform().forward().Normalized(); }

}  // namespace ink
