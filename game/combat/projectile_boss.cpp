/*
 * Flies a pooled shot by moving first and then casting a ray from the new position. Update hands a
 * surface closer than one step to Hit, which places the effect, returns the shot to its pool and
 * only then deals the damage.
 */
#include "game/combat/projectile_boss.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/combat/bullet.h"
#include "game/combat/character.h"
#include "game/combat/wall.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(ProjectileBoss)
INKWAY_NO_ROLE(ProjectileBoss, "a boss's shot: the tools read the boss's volleys")

std::string ProjectileBoss::Validate() const {
    if (_ProjectileSpeed < 0) return "_ProjectileSpeed: must not be negative";
    if (damage < 0) return "damage: must not be negative";
    return {};
}

void ProjectileBoss::Start() { pool = ParentPool(*this); }

void ProjectileBoss::OnEnable() { StartRoutine(ReturnShotAfter(*this, pool)); }

void ProjectileBoss::Update() {
    ink::Transform& t = transform();
    ink::Vec3 forward = t.forward();
    // Speed 8 over a 0.02 s frame gives a step of 0.16: a surface 0.1 ahead is struck now, while
    // one 0.3 ahead is 0.14 away a frame later and struck then.
    ink::Vec3 step = forward * (_ProjectileSpeed * engine().time.deltaTime);
    t.SetPosition(t.position() + step);

    ray = {t.position(), forward};
    if (!ink::PhysicsWorld::Of(engine()).Raycast(ray.origin, ray.direction, hit)) return;
    // Stored for whatever the ray meets, so hitPos() and hitNormal() can describe a surface not
    // yet struck.
    _hitNormal = hit.normal;
    _hitPos = hit.point;
    // Strikes now when the next step would carry it past the surface.
    if ((_hitPos - ray.origin).Magnitude() < step.Magnitude() && hit.collider) Hit(*hit.collider);
}

void ProjectileBoss::Hit(ink::Collider& collider) {
    // Copied before the shot is spent: the collider may go with what it damages.
    ink::Object& struck = collider.object();
    // A zero normal gives no direction to face, so the effect then looks back along the flight.
    ink::Vec3 out = _hitNormal.SqrMagnitude() > 0 ? _hitNormal : -transform().forward();
    PlaceEffect(engine(), _HitEffect, _hitPos, ink::Quat::LookRotation(out));
    ReturnShot(object(), pool ? pool.get() : ParentPool(*this));

    // The tag is read from the struck object itself, though its Character may sit on a parent.
    bool player = struck.CompareTag("Player");
    if (player) engine().log.Trace("This bullet hit player");
    if (damage <= 0) return;
    if (player) {
        if (Character* c = struck.GetComponentInParent<Character>()) c->TakeDamage(damage);
    } else if (Wall* w = struck.GetComponentInParent<Wall>()) {
        w->TakeDamage(damage);
    }
}

}  // namespace inkway
