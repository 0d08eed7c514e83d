#include "game/elements/bomb.h"

#include "engine/anim/animator.h"  // the guard header needs the whole animator
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "game/combat/enemy.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(Bomb)
INKWAY_NO_ROLE(Bomb, "it takes the guards that walk into it, which the tools see happen")

void Bomb::Start() {
    if (auto* f = fuse.get()) f->SetActive(armed_);
    // Enabled after the stroke was accepted (the map's flag says the walk is on).
    if (MapElement* map = RunningMap(engine()); map && map->EnemyMovement) Arm();
}

void Bomb::OnEnable() { EventManager::EnemyMove.Subscribe(this, &Bomb::Arm); }
void Bomb::OnDisable() { EventManager::EnemyMove.Unsubscribe(this, &Bomb::Arm); }

void Bomb::Arm() {
    if (armed_ || !object().activeInHierarchy()) return;
    armed_ = true;
    if (auto* f = fuse.get()) f->SetActive(true);
    // A guard standing in the bomb now never enters it: look for one.
    auto* self = GetComponent<ink::Collider>();
    if (!self) return;
    ink::Bounds b = self->bounds();
    float r = std::max({b.extents.x, b.extents.y, b.extents.z});
    for (ink::Collider* c : ink::PhysicsWorld::Of(engine()).OverlapSphere(b.center, r, ink::PhysicsWorld::kAllLayers,
                                                                            ink::QueryTriggers::Collide))
        if (c != self && c->object().CompareTag("Enemy")) {
            Blow(*c);
            return;
        }
}

void Bomb::OnTriggerEnter(ink::Collider& other) {
    if (armed_) Blow(other);
}

void Bomb::Blow(ink::Collider& other) {
    if (!other.object().CompareTag("Enemy")) return;
    // The guard as a whole: the object of its Enemy, which the touching collider may be
    // a part of.
    Enemy* guard = other.object().GetComponentInParent<Enemy>();
    ink::Object& enemy = guard ? guard->object() : other.object();
    ink::Vec3 at = enemy.transform().position();
    enemy.SetActive(false);
    if (auto* fx = EffectManager::Instance()) fx->SpawnBombExplosionEffect(at);
    object().SetActive(false);
}

}  // namespace inkway
