/*
 * Drives a hazard with two endless tweens, created once in Awake and kept as handles so they can
 * be stopped later. Touching the character clears the drawn path, puts the character in the Die
 * state and turns the collider off while the motion goes on. StopObstacles with id 0 ends the
 * motion as well.
 */
#include "game/elements/obstacles.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Obstacles)
INKWAY_ROLE(Obstacles, self) { return {Hazard("moving obstacle")}; }

void Obstacles::Awake() {
    ink::Tweens& tw = engine().tweens();
    spin_ = tw.RotateBy(transform(), {360, 0, 0}, 1);
    spin_->SetEase(ink::Ease::Linear)->SetLoops(-1, ink::LoopType::Restart);
    // The height is read once, so moving endPos later does not shift the swing. From local height
    // 0 to 2 with duration 1, it rises in one second and returns in the next. Without endPos the
    // target is its own height, which leaves only the spin.
    float top = endPos ? endPos->transform().localPosition().y : transform().localPosition().y;
    bob_ = tw.MoveAxis(transform(), 1, top, duration, true);
    bob_->SetEase(ink::Ease::InOutSine)->SetLoops(-1, ink::LoopType::Yoyo);
    collider = GetComponent<ink::Collider>();
}

void Obstacles::OnEnable() { EventManager::DisableObstacles.Subscribe(this, &Obstacles::StopObstacles); }
void Obstacles::OnDisable() { EventManager::DisableObstacles.Unsubscribe(this, &Obstacles::StopObstacles); }

void Obstacles::OnTriggerEnter(ink::Collider& other) {
    Character* c = PlayerOf(other);
    if (!c) return;
    ClearDrawnPath(engine());
    if (auto* fx = EffectManager::Instance()) fx->SpawnBloodPoolEffect(c->transform().position());
    PutInState(*c, PlayerState::Die);
    // With its collider off, this obstacle cannot strike a second time.
    if (auto* own = collider.get()) own->SetEnabled(false);
}

void Obstacles::StopObstacles(int triggerID) {
    if (triggerID != 0) return;
    // Only this obstacle's own motion: the screens, pickups and other tweens of the
    // game keep running.
    for (auto* t : {&spin_, &bob_})
        if (*t) (*t)->Kill(false);
    if (auto* own = collider.get()) own->SetEnabled(false);
}

bool Obstacles::moving() const { return (spin_ && spin_->IsActive()) || (bob_ && bob_->IsActive()); }

}  // namespace inkway
