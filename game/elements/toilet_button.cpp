#include "game/elements/toilet_button.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(ToiletButton)

void ToiletButton::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    if (MapElement* map = GameplayManager::CurrentMap()) map->isOpenToilet = true;
    EventManager::OpenFinalDoorEvent();
    if (auto* capsule = GetComponent<ink::CapsuleCollider>()) capsule->SetEnabled(false);
    if (auto* anim = object().GetComponentInChildren<ink::Animation>(true)) anim->SetEnabled(true);
    if (auto* fx = EffectManager::Instance()) fx->SpawnStompEffect(transform().position());
}

}  // namespace inkway
