/*
 * Splashes blood at the point of the player's collider box nearest the weapon, working from the
 * touching object rather than the Character that Awake stores.
 */
#include "game/combat/enemy_weapon.h"

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/combat/enemy_melee.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(EnemyWeapon)
INKWAY_NO_ROLE(EnemyWeapon, "a guard's weapon: the guard's cone decides")

void EnemyWeapon::Awake() {
    // Without a tagged player `character` stays empty, which the trigger code does not depend on.
    ink::Object* player = engine().FindWithTag("Player");
    character = player ? player->GetComponent<Character>() : nullptr;
}

void EnemyWeapon::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    engine().log.Trace("Trigger");
    ink::Vec3 at = ContactPoint(other, transform().position());
    if (EffectManager* fx = EffectManager::Instance()) fx->SpawnBloodSplashEffect(at);
}

}  // namespace inkway
