/*
 * Walks a rigid body along the queued path points. Each frame pops the next point once the current
 * target is close enough and refreshes the walk animation value; each physics step then turns and
 * moves the body toward that target. Both halves share m_target, the queue and canMove. An empty
 * queue stops the movement, so the last point is taken as a target but not walked to.
 */
#include "game/movement/player_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/animator_controller.h"
#include "game/combat/character.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"
#include "game/movement/slide_to.h"

namespace inkway {

INK_REGISTER(PlayerMover)

namespace {
constexpr float kArriveSqr = 0.1f;   // squared horizontal distance that counts as arrived
constexpr float kTurnRate = 15.0f;   // share of the turn made per second of physics

}  // namespace

void PlayerMover::Awake() {
    PathMover::Awake();
    rigid = GetComponent<ink::Rigidbody>();
}

void PlayerMover::Update() {
    // Runs before the queue is popped, so the frame that takes the last point still counts as
    // running and the end is decided on the next one.
    checkState();
    if (canMove) UpdatePathing();
    walkValue_ = WalkValue();
    if (Character* c = character())
        if (AnimatorController* anim = c->animatorController()) anim->UpdateSpeed(walkValue_);
}

void PlayerMover::UpdatePathing() {
    if (!ShouldSetDestination()) return;
    ink::Vec3 next = pathPoints.front();
    pathPoints.pop_front();
    MoveToTarget(next);
}

bool PlayerMover::ShouldSetDestination() {
    if (pathPoints.empty()) return false;
    if (!m_target) return true;
    ink::Vec3 p = transform().position();
    float dx = m_target->x - p.x, dz = m_target->z - p.z;
    return dx * dx + dz * dz < kArriveSqr;
}

float PlayerMover::WalkValue() const {
    Character* c = character();
    if (!canMove || !c || !c->Alive) return 0;
    MapElement* map = RunningMap(engine());
    bool hammer = map && map->isHoldHammer;
    bool dumbbell = map && map->isHoldDumbbell;
    bool won = c->playerState == PlayerState::Win;
    if (hammer && !won) return 2;
    // The hammer outranks the dumbbell when both are held, and a win drops either carry to 0.
    if (hammer || dumbbell) return dumbbell && !won ? 3 : 0;
    float dt = engine().time.deltaTime;
    if (!rigid || speed * dt <= 0) return 0;
    // With speed 2 and a 0.02 s frame the divisor is 0.04, so a velocity of 0.02 gives 0.5 and
    // 0.04 or more gives 1.
    return std::clamp(rigid->velocity().Magnitude() / (speed * dt), 0.0f, 1.0f);
}

void PlayerMover::FixedUpdate() { PlayerMove(); }

void PlayerMover::PlayerMove() {
    Character* c = character();
    if (!m_target || pathPoints.empty() || !canMove || !c || !c->Alive || !rigid) return;
    // Without an animation controller nothing holds the walk back.
    if (AnimatorController* anim = c->animatorController(); anim && !anim->InMovementState()) return;

    float dt = engine().time.deltaTime;
    ink::Vec3 pos = rigid->position();
    ink::Vec3 d{m_target->x - pos.x, 0, m_target->z - pos.z};
    d = d.Magnitude() > 0.00001f ? d.Normalized() : ink::Vec3::Zero();
    if (d.SqrMagnitude() >= 1e-10f) {
        ink::Quat facing = ink::Quat::LookRotation(d, ink::Vec3::Up());
        rigid->MoveRotation(ink::Quat::Lerp(rigid->rotation(), facing, kTurnRate * dt));
    }
    rigid->MovePosition(pos + d * (dt * speed));
}

void PlayerMover::MoveTo(ink::Vec3 target, ink::Vec3 dir, float time, std::function<void()> onDone) {
    canMove = false;
    SlideTo(*this, rigid.get(), target, dir, time, [this, onDone = std::move(onDone)] {
        // Released before onDone runs, so that the callback can hold the walk again, for instance
        // with another slide.
        canMove = true;
        if (onDone) onDone();
    });
}

}  // namespace inkway
