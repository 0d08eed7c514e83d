/*
 * Both pickups set a flag on the running map, then vanish through the shared TakenAway. The hammer
 * also sends an event, while the dumbbell leaves only its flag for others to read.
 */
#include "game/elements/hammer.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/pickup.h"
#include "game/elements/player_contact.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Hammer)
INKWAY_ROLE(Hammer, self) { return {Pickup("hammer", "hammer")}; }
INK_REGISTER(Dumbbell)
INKWAY_ROLE(Dumbbell, self) { return {Pickup("dumbbell", "dumbbell")}; }

namespace {

// Deactivates the object rather than destroying it, and comes last in both callers, after the flag
// is set.
void TakenAway(ink::Component& c) {
    if (auto* fx = EffectManager::Instance()) fx->spawmLootEffect(c.transform().position());
    c.object().SetActive(false);
}

}  // namespace

void Hammer::Awake() { StartPickupSpin(*this); }

void Hammer::OnTriggerEnter(ink::Collider& other) {
    if (!PlayerOf(other)) return;
    // Set before the event goes out, so a handler that reads the flag already finds it true.
    if (MapElement* map = RunningMap(engine())) map->isHoldHammer = true;
    EventManager::StartHoldHammerEvent();
    TakenAway(*this);
}

void Dumbbell::Awake() { StartPickupSpin(*this); }

void Dumbbell::OnTriggerEnter(ink::Collider& other) {
    if (!PlayerOf(other)) return;
    if (MapElement* map = RunningMap(engine())) map->isHoldDumbbell = true;
    TakenAway(*this);
}

}  // namespace inkway
