/*
 * Switches a part's look off in one direction: nothing here brings back hidden objects or earlier
 * materials.
 */
#include "game/elements/switched_off_look.h"

#include "engine/scene/object.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(SwitchedOffLook)
INKWAY_NO_ROLE(SwitchedOffLook, "the look of a switched-off element")

void SwitchedOffLook::SwitchOff() {
    off_ = true;
    for (auto& o : hideWhenOff)
        if (o) o->SetActive(false);
    // With no off material set, the lit parts keep their own; the glows are hidden already.
    if (!offMaterial.ptr) return;
    for (auto& r : dimWhenOff)
        if (r) r->SetSharedMaterial(offMaterial.ptr);
}

void SwitchedOffLook::Apply(ink::Object& root) {
    for (SwitchedOffLook* look : root.GetComponentsInChildren<SwitchedOffLook>(true)) look->SwitchOff();
}

}  // namespace inkway
