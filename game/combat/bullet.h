// A pooled shot: flies straight along its own forward axis and goes back to its pool
// three seconds after it was fired. What it strikes reacts to its "Bullet" tag; the
// shot itself flies on through whatever it touches.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/core/pooler.h"

namespace inkway {

// How long a fired shot stays out before its pool takes it back.
inline constexpr float kShotLifetime = 3;

class Bullet : public ink::Component {
    INK_COMPONENT(Bullet, ink::Component)
public:
    float speed = 10;        // units per second
    float maxDistance = 30;  // carried; the flight ends by time
    ink::Weak<Pooler> pool;  // the pool that owns the shot (its parent)

    static void Describe(auto& t) {
        t.field("speed", &Bullet::speed);
        t.field("maxDistance", &Bullet::maxDistance);
    }
    std::string Validate() const override;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};

// Both shot kinds hand themselves back through this after their lifetime.
ink::Routine ReturnShotAfter(ink::Component& shot, const ink::Weak<Pooler>& pool);
// The pool a shot belongs to: the Pooler on its parent.
Pooler* ParentPool(const ink::Component& shot);
// Hands a shot back to its pool; a shot without one is only deactivated.
void ReturnShot(ink::Object& shot, Pooler* pool);
// Leaves an effect where a shot strikes or a wall bursts: pooled under the template's
// path by the effect manager, so a long fight does not pile up copies; placed as a
// plain copy when the scene has no effect manager.
void PlaceEffect(ink::Engine& e, const ink::AssetRef<ink::Template>& effect, ink::Vec3 pos, ink::Quat rot);

}  // namespace inkway
