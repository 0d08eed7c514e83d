/*
 * Reacts to an object by its exact name, Plane, spawning the ice effect 1.2 units above the bomb's
 * own position and then deactivating the bomb.
 */
#include "game/elements/frozen_bomb.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(FrozenBomb)

void FrozenBomb::OnTriggerEnter(ink::Collider& other) {
    if (other.object().name != "Plane") return;
    if (auto* fx = EffectManager::Instance()) fx->SpawnFrozenBombEffect(transform().position() + ink::Vec3{0, 1.2f, 0});
    object().SetActive(false);
}

}  // namespace inkway
