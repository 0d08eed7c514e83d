/*
 * Plans a list of corners through the scene's NavMesh and moves the object along it each frame,
 * turning it to face its way. SetDestination fills the list, next_ marks the corner ahead, and
 * Update advances it. The path counts as present while next_ is inside the list, and arriving
 * clears both.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(NavAgent)

std::string NavAgent::Validate() const {
    if (speed < 0) return "speed: must not be negative";
    if (stoppingDistance < 0) return "stoppingDistance: must not be negative";
    return {};
}

bool NavAgent::SetDestination(Vec3 target) {
    destination_ = target;
    NavMesh& nav = NavMesh::Of(engine());
    // The old path goes before planning, so a failed request leaves the agent standing.
    ResetPath();
    if (!nav.EnsureBuilt() || !nav.FindPath(transform().position(), target, corners_)) return false;
    next_ = corners_.size() > 1 ? 1 : 0;  // the first corner is where we stand
    return true;
}

float NavAgent::remainingDistance() const {
    if (!hasPath()) return 0;
    float d = Distance(transform().position(), corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i) d += Distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavAgent::Update() {
    if (isStopped || !hasPath()) return;
    // A stoppingDistance of 0 skips this test, and the path then ends on its last corner.
    if (remainingDistance() <= stoppingDistance && stoppingDistance > 0) {
        ResetPath();
        return;
    }
    float step = speed * engine().time.deltaTime;
    Vec3 pos = transform().position();
    Vec3 heading;
    // Spends the frame's whole step, across several corners if need be: with 0.5 to go and corners
    // 0.2 and 1 apart, it passes the first and moves 0.3 toward the second.
    while (hasPath() && step > 0) {
        Vec3 target = corners_[next_];
        float d = Distance(pos, target);
        if (d > 1e-6f) heading = target - pos;
        if (d <= step) {
            pos = target;
            step -= d;
            ++next_;
        } else {
            pos = MoveTowards(pos, target, step);
            step = 0;
        }
    }
    transform().SetPosition(pos);
    Vec3 flat{heading.x, 0, heading.z};
    if (updateRotation && flat.SqrMagnitude() > 1e-8f) {
        Quat want = Quat::LookRotation(flat.Normalized());
        transform().SetRotation(Quat::RotateTowards(transform().rotation(), want, angularSpeed * engine().time.deltaTime));
    }
    if (!hasPath()) ResetPath();
}

}  // namespace ink
