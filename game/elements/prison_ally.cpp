#include "game/elements/prison_ally.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/pickup.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(PrisonAlly)
// Picked up, it rides on the character to the finish, and the toilet that waited for it
// opens.
INKWAY_ROLE(PrisonAlly, self) { return {Pickup("prisoner", "prisoner")}; }

void PrisonAlly::Start() { character = engine().FindObjectOfType<Character>(); }

void PrisonAlly::OnTriggerEnter(ink::Collider& other) {
    if (IsPlayer(other)) SetBeingCarry();
}

void PrisonAlly::SetBeingCarry() {
    if (carried_) return;
    if (auto* fx = EffectManager::Instance()) {
        fx->spawmLootEffect(transform().position());
        fx->PlayWooshSound();
    }
    Character* c = character.get();
    if (!c) return;
    // Settling at its parent's origin only means something once the character is that
    // parent: the prisoner moves onto the character first.
    ink::Transform& body = c->transform();
    ink::Transform* seat = body.Find("CarryPoint");
    transform().SetParent(seat ? seat : &body, true);
    transform().SetLocalPosition({0, 0, 0});
    transform().SetLocalRotation(ink::Quat::Identity());
    transform().SetLocalScale({1, 1, 1});
    carried_ = true;
    // Freed once: its own trigger would otherwise keep meeting the character it rides.
    for (ink::Collider* col : object().GetComponents<ink::Collider>()) col->SetEnabled(false);
    // The toilet waited for the two of them.
    if (MapElement* map = GameplayManager::CurrentMap()) map->isOpenToilet = true;
    EventManager::OpenFinalDoorEvent();
}

}  // namespace inkway
