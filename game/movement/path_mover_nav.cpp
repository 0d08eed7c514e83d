/*
 * Feeds an accepted path to the navigation agent one point at a time, leaving the steering to the
 * agent.
 */
#include "game/movement/path_mover_nav.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_agent.h"
#include "game/movement/path_creator.h"

namespace inkway {

INK_REGISTER(PathMoverTest)

namespace {
constexpr float kNextPointDistance = 0.5f;  // remaining distance at which the next point is given
}

void PathMoverTest::Awake() {
    agent = GetComponent<ink::NavAgent>();
    if (PathCreator* creator = engine().FindObjectOfType<PathCreator>())
        creator->OnNewPathCreated.Add([this](const std::vector<ink::Vec3>& p) { SetPoints(p); }, this);
}

void PathMoverTest::SetPoints(const std::vector<ink::Vec3>& points) {
    pathPoints = std::deque<ink::Vec3>(points.begin(), points.end());
}

void PathMoverTest::Update() {
    // The queue keeps its points while canMove is false, its initial value, so a path accepted
    // early waits here.
    if (!canMove || !agent || pathPoints.empty()) return;
    // Without a current path the next point goes out at once; otherwise 0.6 remaining waits and
    // 0.4 moves on.
    if (agent->hasPath() && agent->remainingDistance() >= kNextPointDistance) return;
    ink::Vec3 next = pathPoints.front();
    pathPoints.pop_front();
    agent->SetDestination(next);
    engine().log.Info(std::to_string(pathPoints.size()));
}

}  // namespace inkway
