/*
 * Turns the player's touch into an open toilet: the map's flag first, then the event, then the
 * switch's own press.
 */
#include "game/level/running_level.h"
#include "game/elements/toilet_button.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"

namespace inkway {

INK_REGISTER(ToiletButton)
INKWAY_ROLE(ToiletButton, self) {
    ElementRole r = Switch("toilet button", "toilet button");
    r.field = "ToiletButton";
    return {r};
}

void ToiletButton::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    // The flag must be set before the event is raised: Toilet::OpenToilet returns early while
    // isOpenToilet is false.
    if (MapElement* map = RunningMap(engine())) map->isOpenToilet = true;
    EventManager::OpenFinalDoorEvent();
    PressSwitch(*this);
}

}  // namespace inkway
