#include "game/level/running_level.h"
#include "game/elements/toilet.h"

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/prison_ally.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"

namespace inkway {

INK_REGISTER(Toilet)
INKWAY_ROLE(Toilet, self) {
    // Closed until its button is pressed, on a map that has one, or until the prisoner
    // is picked up, on a map that has one to bring along.
    ElementRole r = Gate("toilet");
    auto* map = self.object().GetComponentInParent<MapElement>();
    if (map && map->toiletButton()) r.field = "Toilet", r.offBy.push_back("toilet button");
    if (map && map->object().GetComponentInChildren<PrisonAlly>(true)) r.field = "Toilet", r.offBy.push_back("prisoner");
    return {r};
}

void Toilet::OnEnable() { EventManager::OpenFinalDoor.Subscribe(this, &Toilet::OpenToilet); }
void Toilet::OnDisable() { EventManager::OpenFinalDoor.Unsubscribe(this, &Toilet::OpenToilet); }

void Toilet::Start() {
    _animator = GetComponent<ink::Animation>();
    if (auto* a = _animator.get()) a->SetEnabled(false);
    if (auto* g = glowOrb.get()) g->SetActive(false);
    OpenToilet();
    if (auto* sign = closedSign.get()) sign->SetActive(!open_);
}

void Toilet::OpenToilet() {
    MapElement* map = RunningMap(engine());
    auto* anim = _animator.get();
    if (!map || !map->isOpenToilet || !anim) return;
    if (auto* g = glowOrb.get()) g->SetActive(true);
    // Enabling an already playing lid would restart it; once open it stays open.
    if (!anim->enabled()) anim->SetEnabled(true);
    open_ = true;
    if (auto* sign = closedSign.get()) sign->SetActive(false);
}

}  // namespace inkway
