#include "game/elements/bomb.h"

#include "engine/anim/animator.h"  // the guard header needs the whole animator
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/enemy.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Bomb)

void Bomb::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Enemy")) return;
    // The guard as a whole: the object of its Enemy, which the touching collider may be
    // a part of.
    Enemy* guard = other.object().GetComponentInParent<Enemy>();
    ink::Object& enemy = guard ? guard->object() : other.object();
    ink::Vec3 at = enemy.transform().position();
    enemy.SetActive(false);
    if (auto* fx = EffectManager::Instance()) fx->SpawnBombExplosionEffect(at);
    object().SetActive(false);
}

}  // namespace inkway
