/*
 * Fits an Enemy into GuardCone's search cycle through three hooks: FindGuard supplies the guard at
 * the start, BeginSearch resets him before each search, and BeforeAttack aims the gun just before
 * he is set to Attack.
 */
#include "game/vision/field_of_view.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "game/combat/enemy.h"
#include "game/elements/element_role.h"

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

// The cast holds only because FindGuard returns nothing but an Enemy; change the two together.
Enemy* FieldOfView::enemy() const { return static_cast<Enemy*>(guard()); }

Guard* FieldOfView::FindGuard() { return GetComponent<Enemy>(); }

// A sighting in the same search sets Attack again afterwards, so a living guard stays Idle only
// when the search finds nothing to attack.
void FieldOfView::BeginSearch(Guard& guard) { guard.enemyState = EnemyState::Idle; }

void FieldOfView::BeforeAttack(ink::Transform& target) {
    if (ink::Object* g = gun.get()) g->transform().LookAt(target.position());
    engine().log.Info(PositionText(target.position()));
}

}  // namespace inkway
