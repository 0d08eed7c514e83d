// Draws a patrol route once: a line through the world positions of its own object's
// children (the waypoints), in hierarchy order, closed when the route on the same
// object loops.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace ink {
class LineRenderer;
}

namespace inkway {

class ShowEnemyPath : public ink::Component {
    INK_COMPONENT(ShowEnemyPath, ink::Component)
private:
    ink::Weak<ink::LineRenderer> lineRenderer;
    std::vector<ink::Vec3> points;

public:
    void Awake() override;
    const std::vector<ink::Vec3>& drawnPoints() const { return points; }
};

}  // namespace inkway
