/*
 * Supplies the endless pickup turn and the player tag test.
 */
#include "game/elements/pickup.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace inkway {

void StartPickupSpin(ink::Component& pickup) {
    // 360 degrees in 5 s is 72 degrees per second; linear easing holds that rate across restarts.
    pickup.engine()
        .tweens()
        .RotateBy(pickup.transform(), {0, 360, 0}, 5)
        ->SetEase(ink::Ease::Linear)
        ->SetLoops(-1, ink::LoopType::Restart);
}

bool IsPlayer(const ink::Collider& other) { return other.object().CompareTag("Player"); }

}  // namespace inkway
