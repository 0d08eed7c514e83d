/*
 * Moves a shot forward each frame and, through a timer routine started at every enabling, hands it
 * back to its pool. The helpers are free functions that take a plain component or object, so
 * different kinds of shot can share one way of returning and of leaving effects.
 */
#include "game/combat/bullet.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Bullet)
INKWAY_NO_ROLE(Bullet, "a shot: whoever fired it decides")

Pooler* ParentPool(const ink::Component& shot) {
    // Ownership is read from the hierarchy: the Pooler must sit on the direct parent, and a shot
    // without a parent yields null.
    ink::Transform* parent = shot.object().transform().parent();
    return parent ? parent->object().GetComponent<Pooler>() : nullptr;
}

void ReturnShot(ink::Object& shot, Pooler* pool) {
    if (pool)
        pool->ReturnObject(&shot);
    else
        shot.SetActive(false);
}

void PlaceEffect(ink::Engine& e, const ink::AssetRef<ink::Template>& effect, ink::Vec3 pos, ink::Quat rot) {
    if (!effect) return;
    if (EffectManager* fx = EffectManager::Instance())
        fx->SpawnEffect(effect->path, effect, pos, nullptr, &rot);
    else
        e.Instantiate(*effect, pos, rot);
}

// The routine holds references to the shot and to its pool field, so both must live as long as it
// runs.
ink::Routine ReturnShotAfter(ink::Component& shot, const ink::Weak<Pooler>& pool) {
    co_await ink::WaitSeconds(kShotLifetime);
    // The first frame may not have run yet when the shot is recalled this early.
    ReturnShot(shot.object(), pool ? pool.get() : ParentPool(shot));
}

std::string Bullet::Validate() const {
    if (speed < 0) return "speed: must not be negative";
    return {};
}

void Bullet::Start() { pool = ParentPool(*this); }

// Deactivation stops the timer, so each firing gets a fresh three seconds.
void Bullet::OnEnable() { StartRoutine(ReturnShotAfter(*this, pool)); }

void Bullet::Update() {
    ink::Transform& t = transform();
    // At speed 10, a frame of 0.02 s covers 0.2 units.
    t.Translate(t.forward() * (engine().time.deltaTime * speed));
}

}  // namespace inkway
