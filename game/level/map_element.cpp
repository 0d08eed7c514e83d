#include "game/level/map_element.h"

#include "engine/core/engine.h"
#include "game/elements/element_role.h"
#include "game/elements/prison_ally.h"
#include "game/elements/toilet_button.h"
#include "game/movement/path_creator.h"

namespace inkway {

INK_REGISTER(MapElement)
INKWAY_NO_ROLE(MapElement, "the map's own settings")

void MapElement::Awake() {
    loadedAt_ = engine().time.time;
    hints = engine().FindWithTag("Hints");
    if (hints) hints->SetActive(isTutorLevel);
    pathCreator_ = object().GetComponentInChildren<PathCreator>(true);
    toiletButton_ = object().GetComponentInChildren<ToiletButton>(true);
    // A map with a toilet button, or a prisoner to bring along, starts with its toilet
    // closed.
    isOpenToilet = toiletButton_.get() == nullptr && !object().GetComponentInChildren<PrisonAlly>(true);
}

void MapElement::OnClick_OpenHints() {
    if (!hints) return;
    hints->SetActive(true);
    if (onHintsOpened) onHintsOpened();
}

}  // namespace inkway
