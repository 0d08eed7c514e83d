#include "game/vision/field_of_view_melee_enemy.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/character.h"
#include "game/combat/enemy_melee.h"
#include "game/elements/element_role.h"
#include "game/vision/enemy_cone.h"

namespace inkway {

INK_REGISTER(FieldOfViewMeleeEnemy)
INKWAY_ROLE(FieldOfViewMeleeEnemy, self) { return {ElementRole{ElementRole::Kind::Watcher, "melee guard's cone"}}; }

ConeSettings FieldOfViewMeleeEnemy::settings() const { return SettingsOf(*this); }

void FieldOfViewMeleeEnemy::Start() {
    enemy = GetComponent<EnemyMelee>();
    character = engine().FindObjectOfType<Character>();
    enemy_cone::SetUp(*this, enemy.get(), viewMesh_);
    DrawFieldOfView();
    StartRoutine(FindTargetsWithDelay(0.2f));
}

void FieldOfViewMeleeEnemy::DrawFieldOfView() {
    if (viewMesh_) cone_.Draw(ink::PhysicsWorld::Of(engine()), transform(), settings(), *viewMesh_);
}

ink::Vec3 FieldOfViewMeleeEnemy::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    return ViewCone::DirFromAngle(transform(), angleInDegrees, angleIsGlobal);
}

ink::Routine FieldOfViewMeleeEnemy::FindTargetsWithDelay(float delay) {
    for (;;) {
        co_await ink::WaitSeconds(delay);
        FindVisibleTargets();
    }
}

void FieldOfViewMeleeEnemy::FindVisibleTargets() {
    visibleTargets.clear();
    EnemyMelee* e = enemy.get();
    cone_.Search(ink::PhysicsWorld::Of(engine()), transform(), settings(), [&](ink::Collider& c) {
        visibleTargets.emplace_back(&c.object());
        engine().log.Trace("Enemy see the player");
        enemy_cone::React(e, character.get(), [] {});
    });
}

}  // namespace inkway
