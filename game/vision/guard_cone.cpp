/*
 * Runs the shared cycle of the stand-alone guard cones. Start takes the cone's size from the
 * guard, builds the mesh and launches a routine that searches at a fixed interval. Each search
 * empties the target list, lets the subclass prepare the guard through BeginSearch, then hands
 * every collider found to React. React sets the guard's state and makes the character lose.
 */
#include "game/vision/guard_cone.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/character.h"
#include "game/combat/guard.h"

namespace inkway {

INK_TYPE(GuardCone)

namespace {
constexpr float kSearchEvery = 0.2f;  // seconds
}  // namespace

ConeSettings GuardCone::settings() const { return SettingsOf(*this); }

void GuardCone::Start() {
    guard_ = FindGuard();
    character_ = engine().FindObjectOfType<Character>();
    // Done before the first draw, which uses both values: a reach of 4 gives a radius of 8.
    // Without a guard the existing values stay.
    if (Guard* g = guard_.get()) {
        viewRadius = g->attackRange * 2;
        viewAngle = g->attackAngle;
    }
    viewMesh_ = std::make_shared<ink::Mesh>();
    viewMesh_->name = "View Mesh";
    if (ink::MeshFilter* f = viewMeshFilter.get()) f->SetMesh(viewMesh_);
    DrawFieldOfView();
    StartRoutine(FindTargetsWithDelay(kSearchEvery));
}

void GuardCone::DrawFieldOfView() {
    if (viewMesh_) cone_.Draw(ink::PhysicsWorld::Of(engine()), transform(), settings(), *viewMesh_);
}

ink::Vec3 GuardCone::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    return ViewCone::DirFromAngle(transform(), angleInDegrees, angleIsGlobal);
}

ink::Routine GuardCone::FindTargetsWithDelay(float delay) {
    for (;;) {
        // The wait comes first, so the first search happens one interval after Start. The loop
        // itself has no exit.
        co_await ink::WaitSeconds(delay);
        FindVisibleTargets();
    }
}

void GuardCone::FindVisibleTargets() {
    // The list holds only the current search's finds, so a character who stays in sight is reacted
    // to at every search.
    visibleTargets.clear();
    Guard* g = guard_.get();
    // Must come before the search, or the subclass's reset would wipe out the state that React
    // sets.
    if (g) BeginSearch(*g);
    cone_.Search(ink::PhysicsWorld::Of(engine()), transform(), settings(), [&](ink::Collider& c) {
        visibleTargets.emplace_back(&c.object());
        engine().log.Trace("Enemy see the player");
        React(g, c.transform());
    });
}

// The state is applied at once, as a Lose written alone would be overwritten by the
// follower's Run while points remain (a guard that sees the character would stop
// nothing).
void GuardCone::React(Guard* g, ink::Transform& target) {
    // The health and state checked below belong to the character found at Start; the target serves
    // only for aiming in BeforeAttack.
    if (!g) return;
    Character* ch = character_.get();
    if (g->health > 0 && ch && ch->currentHealth > 0) {
        BeforeAttack(target);
        g->enemyState = EnemyState::Attack;
        // Searches repeat five times a second, and this keeps the Lose state from being applied
        // again each time.
        if (ch->playerState != PlayerState::Lose) {
            ch->playerState = PlayerState::Lose;
            ch->ChangePlayerState();
        }
    } else if (g->health <= 0) {
        g->enemyState = EnemyState::Die;
    }
}

}  // namespace inkway
