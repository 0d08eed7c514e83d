// A pooled shot that looks ahead of itself with a ray every frame: when the surface
// ahead is closer than its next step it strikes it, leaves a hit effect facing out of
// the surface and goes back to its pool. Unstruck, it returns after three seconds.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/core/pooler.h"

namespace ink {
class Collider;
}

namespace inkway {

class ProjectileBoss : public ink::Component {
    INK_COMPONENT(ProjectileBoss, ink::Component)
private:
    float _ProjectileSpeed = 8;             // units per second
    ink::AssetRef<ink::Template> _HitEffect;  // placed where the shot strikes
    ink::Vec3 _hitNormal;
    ink::Vec3 _hitPos;
    ink::Ray ray;
    ink::RaycastHit hit;

public:
    ink::Weak<Pooler> pool;
    // Health a strike takes from the character or a breakable wall it hits; 0 makes
    // the shot harmless (it still leaves its effect and is spent).
    float damage = 0;

    static void Describe(auto& t) {
        t.field("_ProjectileSpeed", &ProjectileBoss::_ProjectileSpeed);
        t.field("_HitEffect", &ProjectileBoss::_HitEffect);
        t.field("damage", &ProjectileBoss::damage);
    }
    std::string Validate() const override;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    ink::Vec3 hitPos() const { return _hitPos; }
    ink::Vec3 hitNormal() const { return _hitNormal; }

private:
    void Hit(ink::Collider& collider);
};

}  // namespace inkway
