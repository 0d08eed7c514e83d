/*
 * Start switches the object off unless user data exists and the level being played is the second.
 */
#include "game/elements/hide_item_tutor.h"

#include "engine/scene/object.h"
#include "game/core/data_manager.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(HideItemTutor)
INKWAY_NO_ROLE(HideItemTutor, "an item hint of a teaching level")

void HideItemTutor::Start() {
    DataManager* d = DataManager::Instance();
    // Levels count from zero here, so 1 means the second.
    bool secondLevel = d && d->userData && d->PlayingLevel() == 1;
    if (!secondLevel) object().SetActive(false);
}

}  // namespace inkway
