// What the two stand-alone guard cones (FieldOfView, FieldOfViewMeleeEnemy) share: the
// set-up from the guard's reach and the reaction to a sighting.
#pragma once
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/character.h"
#include "game/combat/enemy_state.h"

namespace inkway::enemy_cone {

// Radius twice the guard's reach, its opening, and a fresh "View Mesh" for the filter.
template <class Cone, class Guard>
void SetUp(Cone& cone, const Guard* guard, std::shared_ptr<ink::Mesh>& mesh) {
    if (guard) {
        cone.viewRadius = guard->attackRange * 2;
        cone.viewAngle = guard->attackAngle;
    }
    mesh = std::make_shared<ink::Mesh>();
    mesh->name = "View Mesh";
    if (ink::MeshFilter* f = cone.viewMeshFilter.get()) f->SetMesh(mesh);
}

// A sighting: with both alive the guard attacks (`beforeAttack` runs first) and the
// character loses: the state is applied at once, as a Lose written alone would be
// overwritten by the follower's Run while points remain (a guard that sees the
// character would stop nothing). A guard without health that sees the character
// again is marked Die.
template <class Guard, class F>
void React(Guard* guard, Character* character, F&& beforeAttack) {
    if (!guard) return;
    if (guard->health > 0 && character && character->currentHealth > 0) {
        beforeAttack();
        guard->enemyState = EnemyState::Attack;
        if (character->playerState != PlayerState::Lose) {
            character->playerState = PlayerState::Lose;
            character->ChangePlayerState();
        }
    } else if (guard->health <= 0) {
        guard->enemyState = EnemyState::Die;
    }
}

}  // namespace inkway::enemy_cone
