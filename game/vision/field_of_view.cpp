#include "game/vision/field_of_view.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/elements/element_role.h"
#include "game/vision/enemy_cone.h"

namespace inkway {

INK_REGISTER(FieldOfView)
INKWAY_ROLE(FieldOfView, self) { return {ElementRole{ElementRole::Kind::Watcher, "cone"}}; }

namespace {

std::string PositionText(ink::Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

}  // namespace

ConeSettings FieldOfView::settings() const { return SettingsOf(*this); }

void FieldOfView::Start() {
    enemy_ = GetComponent<Enemy>();
    character_ = engine().FindObjectOfType<Character>();
    enemy_cone::SetUp(*this, enemy_.get(), viewMesh_);
    DrawFieldOfView();
    StartRoutine(FindTargetsWithDelay(0.2f));
}

void FieldOfView::DrawFieldOfView() {
    if (viewMesh_) cone_.Draw(ink::PhysicsWorld::Of(engine()), transform(), settings(), *viewMesh_);
}

ink::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    return ViewCone::DirFromAngle(transform(), angleInDegrees, angleIsGlobal);
}

ink::Routine FieldOfView::FindTargetsWithDelay(float delay) {
    for (;;) {
        co_await ink::WaitSeconds(delay);
        FindVisibleTargets();
    }
}

void FieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    Enemy* e = enemy_.get();
    if (e) e->enemyState = EnemyState::Idle;
    cone_.Search(ink::PhysicsWorld::Of(engine()), transform(), settings(), [&](ink::Collider& c) {
        ink::Transform& target = c.transform();
        visibleTargets.emplace_back(&target.object());
        engine().log.Trace("Enemy see the player");
        enemy_cone::React(e, character_.get(), [&] {
            if (ink::Object* g = gun.get()) g->transform().LookAt(target.position());
            engine().log.Info(PositionText(target.position()));
        });
    });
}

}  // namespace inkway
