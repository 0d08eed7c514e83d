/*
 * Holds the patrol step shared by the movers, and the guard's own use of it. Update runs the pause
 * down and drives the walk animation; FixedUpdate takes a step once the pause is 0 and `canMove`
 * is set. An arrival starts the next pause and advances the route, while MoveTo borrows `canMove`
 * to keep the patrol off during a slide.
 */
#include "game/movement/enemy_mover.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/animator_controller.h"
#include "game/core/util.h"
#include "game/elements/element_role.h"
#include "game/movement/slide_to.h"

namespace inkway {

INK_REGISTER(EnemyMover)
INKWAY_NO_ROLE(EnemyMover, "it walks its guard, whom the tools watch")

namespace {
// About 0.45 units in plain distance.
constexpr float kArriveSqr = 0.2f;  // squared 3D distance that counts as reached
constexpr float kTurnRate = 15.0f;  // share of the turn made per second of physics
constexpr float kZeroSqr = 9.9999994e-11f;
}  // namespace

bool PatrolStep(ink::Component& self, ink::Rigidbody* body, EnemyPaths& route, float& waitingTime, bool turn) {
    ink::Transform* point = route.GetCurrentPoint();
    // A route without a current waypoint reports distance 0 and so takes this branch, which keeps
    // the code below from using a null point.
    if (route.RemainDistanceToCurrentPoint(self.transform()) <= kArriveSqr || !point) {
        waitingTime = route.waitingTime;
        route.TryNextPoint();
        return true;
    }
    float dt = self.engine().time.deltaTime;
    ink::Vec3 pos = body ? body->position() : self.transform().position();
    // Heading and movement are level, while the arrival test also counts height, so this step
    // alone cannot close a height gap of more than about 0.45 units.
    ink::Vec3 h = Util::SetY(point->position() - pos, 0);
    h = h.Magnitude() > 1e-5f ? h.Normalized() : ink::Vec3::Zero();
    if (turn && h.SqrMagnitude() >= kZeroSqr) {
        ink::Quat current = body ? body->rotation() : self.transform().rotation();
        // A physics step of 0.02 s makes 0.3 of the remaining turn, so the turn slows as it nears
        // the heading.
        ink::Quat next = ink::Quat::Lerp(current, ink::Quat::LookRotation(h, ink::Vec3::Up()), dt * kTurnRate);
        if (body) body->MoveRotation(next);
        else self.transform().SetRotation(next);
    }
    ink::Vec3 to = pos + h * (dt * route.speed);
    if (body) body->MovePosition(to);
    else self.transform().SetPosition(to);
    return false;
}

void EnemyMover::Awake() {
    rigid = GetComponent<ink::Rigidbody>();
    if (EnemyPaths* route = enemyPaths.get()) {
        waitingTime = route->waitingTime;
        if (ink::Transform* p = route->GetCurrentPoint()) transform().SetPosition(p->position());
    }
}

bool EnemyMover::travelling() const { return enemyPaths && canMove && waitingTime == 0; }

void EnemyMover::Update() {
    // Clamped to exactly 0, the value that travelling() and FixedUpdate test for.
    if (enemyPaths) waitingTime = std::max(0.0f, waitingTime - engine().time.deltaTime);
    // The walk animation follows the patrol: walking between waypoints, standing otherwise.
    if (enemyPaths)
        if (auto* anim = GetComponent<AnimatorController>())
            anim->UpdateSpeed(travelling() && enemyPaths->speed > 0 ? 1.0f : 0.0f);
}

void EnemyMover::FixedUpdate() {
    EnemyPaths* route = enemyPaths.get();
    if (!route || !canMove || waitingTime != 0) return;
    PatrolStep(*this, rigid.get(), *route, waitingTime, true);
}

void EnemyMover::MoveTo(ink::Vec3 target, ink::Vec3 dir, float time, std::function<void()> callback) {
    canMove = false;
    SlideTo(*this, rigid.get(), target, dir, time, [this, callback = std::move(callback)] {
        // Released before the callback runs, so a callback that starts another MoveTo keeps its
        // own hold on the patrol.
        canMove = true;
        if (callback) callback();
    });
}

}  // namespace inkway
