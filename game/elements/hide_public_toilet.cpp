/*
 * Each time the object is enabled, a routine waits 3 seconds and then deactivates it again.
 */
#include "game/elements/hide_public_toilet.h"

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace inkway {

INK_REGISTER(HidePublicToilet)

void HidePublicToilet::OnEnable() { StartRoutine(HideLater()); }

ink::Routine HidePublicToilet::HideLater() {
    co_await ink::WaitSeconds(3);
    object().SetActive(false);
}

}  // namespace inkway
