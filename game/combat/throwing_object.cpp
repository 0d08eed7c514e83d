/*
 * Takes a throwable from hand to flight to landing and back to storage. Throw starts a tween whose
 * completion runs Hit, and Hit ends in Deactive. Show clears both thrown_ and stored_, so it has
 * to run each time the object is taken for a new hand.
 */
#include "game/combat/throwing_object.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "game/combat/range_attack_pool.h"
#include "game/combat/simple_rotater.h"
#include "game/core/object_pool.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(ThrowingObject)
INKWAY_NO_ROLE(ThrowingObject, "a thrown shot: the guard's cone decides")

namespace {
constexpr float kJumpHeight = 1;
}  // namespace

std::string ThrowingObject::Validate() const {
    // Written as a negation so that NaN is rejected too, which `speed <= 0` would let through.
    if (!(speed > 0)) return "speed: must be above 0 (the flight lasts distance / speed seconds)";
    return {};
}

void ThrowingObject::FindRotater() {
    // Looked up on first use, so Show works on an object that has only just been copied.
    if (!simpleRotater) simpleRotater = object().GetComponentInChildren<SimpleRotater>(true);
}

void ThrowingObject::Show() {
    FindRotater();
    thrown_ = false;
    stored_ = false;
    if (SimpleRotater* r = simpleRotater.get()) {
        r->SetEnabled(false);
        // Clears the turn left over from the last flight.
        r->transform().SetLocalRotation(ink::Quat::Identity());
        r->object().SetActive(true);
    }
}

void ThrowingObject::Hide() {
    FindRotater();
    if (SimpleRotater* r = simpleRotater.get()) r->object().SetActive(false);
}

void ThrowingObject::Throw(ink::Vec3 target) {
    FindRotater();
    thrown_ = true;
    if (SimpleRotater* r = simpleRotater.get()) r->SetEnabled(true);
    // Measured along the straight line, not the arc: 6 units at speed 2 take 3 seconds.
    float duration = (target - transform().position()).Magnitude() / speed;
    ink::Tween::Ptr t = engine().tweens().Jump(transform(), target, kJumpHeight, 1, duration);
    t->SetEase(ink::Ease::Linear);
    // The weak pointer makes the landing do nothing if the object is destroyed in flight.
    t->OnComplete([w = ink::Weak<ThrowingObject>(this)] {
        if (w) w->Hit();
    });
}

void ThrowingObject::Hit() {
    // With the thrower or its cone gone the report is skipped, but the effects and the return to
    // the pool still follow.
    if (RangeAttackPool* pool = rangePool())
        if (ink::Component* cone = pool->fov.get()) cone->CallMethod("GetDamageEvent", 0);
    if (EffectManager* fx = EffectManager::Instance()) {
        fx->PlayHitSound();
        fx->deviceVibrate();
        if (hitEffect) {
            const ink::Json& root = hitEffect->root;
            // The effect goes by the template root's name, or by its path when that name is absent
            // or not a string.
            std::string name = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : hitEffect.path;
            fx->SpawnEffect(name, hitEffect, transform().position());
        }
    }
    Deactive();
}

void ThrowingObject::Deactive() {
    // Stored once per landing: the pool hands each object to one thrower at a time.
    if (!stored_) {
        stored_ = true;
        ObjectPool::Set<ThrowingObject>(this);
    }
    object().SetActive(false);
}

}  // namespace inkway
