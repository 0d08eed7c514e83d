/*
 * Keeps an animation disabled from Start until the player enters the trigger, then enables it and
 * spawns a stomp effect at the switch's own position.
 */
#include "game/elements/camera_trigger.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(CameraTrigger)
INKWAY_NO_ROLE(CameraTrigger, "a camera move when walked into")

void CameraTrigger::Start() {
    if (auto* a = animator.get()) a->SetEnabled(false);
}

void CameraTrigger::OnTriggerEnter(ink::Collider& other) {
    if (!IsPlayer(other)) return;
    // No fired flag is kept, so each entry of the player repeats this call and the effect.
    if (auto* a = animator.get()) a->SetEnabled(true);
    if (auto* fx = EffectManager::Instance()) fx->SpawnStompEffect(transform().position());
}

}  // namespace inkway
