// A patrol route: the object's children are the waypoints, in hierarchy order. The
// route is shared: every mover that walks it reads and advances the same index.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace inkway {

class EnemyPaths : public ink::Component {
    INK_COMPONENT(EnemyPaths, ink::Component)
public:
    float speed = 0;        // world units per second
    float waitingTime = 0;  // pause at each waypoint, and before the first departure
    bool loop = true;       // after the last: back to the first, or to the last but one

private:
    int currentPoint = 0;

public:
    static void Describe(auto& t) {
        t.field("speed", &EnemyPaths::speed);
        t.field("waitingTime", &EnemyPaths::waitingTime);
        t.field("loop", &EnemyPaths::loop);
    }
    std::string Validate() const override;

    // The waypoint being approached; null when the route has none.
    ink::Transform* GetCurrentPoint() const;
    void TryNextPoint();
    // Squared distance (3D) from `node` to the current waypoint.
    float RemainDistanceToCurrentPoint(const ink::Transform& node) const;
    float GetWaitingTime() const { return waitingTime; }
    int currentIndex() const { return currentPoint; }
};

}  // namespace inkway
