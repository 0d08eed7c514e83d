/*
 * Each time the object is enabled, a routine starts that switches it off three seconds later.
 */
#include "game/elements/hide_public_toilet.h"

#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(HidePublicToilet)
INKWAY_NO_ROLE(HidePublicToilet, "the toilet's look after a win")

void HidePublicToilet::OnEnable() { StartRoutine(HideLater()); }

ink::Routine HidePublicToilet::HideLater() {
    // Suspends only this routine; the game runs on meanwhile.
    co_await ink::WaitSeconds(3);
    object().SetActive(false);
}

}  // namespace inkway
