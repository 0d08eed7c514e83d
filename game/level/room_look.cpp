/*
 * Repaints a room when it wakes: each direct child is matched by layer or tag, and the renderers
 * found under it take the chosen material.
 */
#include "game/level/room_look.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(RoomLook)
INKWAY_NO_ROLE(RoomLook, "the room's colours")

void RoomLook::Awake() {
    int ground = engine().NameToLayer("Ground");
    for (ink::Transform* child : transform().children()) {
        ink::Object& part = child->object();
        // The layer is tested first, so a wall on the ground layer takes `floor`.
        const ink::MaterialRef& look = part.layer == ground ? floor : part.CompareTag("Wall") ? walls : ink::MaterialRef{};
        if (!look) continue;
        for (auto* r : part.GetComponentsInChildren<ink::MeshRenderer>(true)) r->SetSharedMaterial(look.ptr);
    }
}

}  // namespace inkway
