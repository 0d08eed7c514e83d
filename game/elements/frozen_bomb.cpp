#include "game/elements/frozen_bomb.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "game/elements/element_role.h"
#include "game/elements/pickup.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(FrozenBomb)
// Kicked, it freezes the melee guards within its burst's reach where it lands: the tools
// switch their cones off with the kick.
INKWAY_ROLE(FrozenBomb, self) { return {Pickup("ice bomb", "kicked " + self.object().path())}; }

void FrozenBomb::Burst(ink::Vec3 at) {
    if (auto* fx = EffectManager::Instance()) fx->SpawnFrozenBombEffect(at + ink::Vec3{0, 1.2f, 0});
}

void FrozenBomb::SetOff() {
    if (setOff_) return;
    setOff_ = true;
    if (auto* fx = EffectManager::Instance()) fx->PlayWooshSound();
    engine().tweens().Jump(transform(), transform().position(), hopHeight, 1, hopTime)->SetEase(ink::Ease::Linear);
}

void FrozenBomb::OnTriggerEnter(ink::Collider& other) {
    if (IsPlayer(other)) {
        SetOff();
        return;
    }
    // Resting on the floor it touches the plane from the load: only the landing counts.
    if (!setOff_ || other.object().name != "Plane") return;
    Burst(transform().position());
    engine().tweens().Kill(&transform());
    object().SetActive(false);
}

}  // namespace inkway
