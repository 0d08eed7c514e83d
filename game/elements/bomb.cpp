#include "game/elements/bomb.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Bomb)

void Bomb::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Enemy")) return;
    ink::Object& enemy = other.object();
    ink::Vec3 at = enemy.transform().position();
    enemy.SetActive(false);
    if (auto* fx = EffectManager::Instance()) fx->SpawnBombExplosionEffect(at);
    object().SetActive(false);
}

}  // namespace inkway
