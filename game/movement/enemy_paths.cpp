/*
 * Keeps the index of the waypoint being approached and hands out that point and its distance;
 * PatrolStep calls TryNextPoint on arrival to move it on.
 */
#include "game/movement/enemy_paths.h"

#include "engine/scene/transform.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(EnemyPaths)
INKWAY_NO_ROLE(EnemyPaths, "a patrol route, walked by a guard the tools watch")

std::string EnemyPaths::Validate() const {
    if (speed < 0) return "speed: must not be negative";
    if (waitingTime < 0) return "waitingTime: must not be negative";
    return {};
}

ink::Transform* EnemyPaths::GetCurrentPoint() const {
    const auto& kids = transform().children();
    // The children are read afresh on each call, so an index left too high by a removed waypoint
    // gives null.
    if (currentPoint < 0 || size_t(currentPoint) >= kids.size()) return nullptr;
    return kids[size_t(currentPoint)];
}

void EnemyPaths::TryNextPoint() {
    int count = int(transform().children().size());
    ++currentPoint;
    // With three waypoints, leaving index 2 leads to 0 when looping and to 1 otherwise.
    if (currentPoint > count - 1) currentPoint = loop ? 0 : count - 2;
    // A back-and-forth route of one waypoint would leave the list; it stays on it.
    if (currentPoint < 0) currentPoint = 0;
}

float EnemyPaths::RemainDistanceToCurrentPoint(const ink::Transform& node) const {
    const ink::Transform* p = GetCurrentPoint();
    // PatrolStep takes this 0 as an arrival.
    if (!p) return 0;
    return (p->position() - node.position()).SqrMagnitude();
}

}  // namespace inkway
