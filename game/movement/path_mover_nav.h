// A stand-alone path follower that hands the accepted path, point by point, to the
// navigation-mesh agent on its object instead of steering a body itself.
#pragma once
#include <deque>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class NavAgent;
}

namespace inkway {

class PathMoverTest : public ink::Component {
    INK_COMPONENT(PathMoverTest, ink::Component)
public:
    std::deque<ink::Vec3> pathPoints;
    bool canMove = false;

    static void Describe(auto& t) { t.field("canMove", &PathMoverTest::canMove); }

    void Awake() override;
    void Update() override;

private:
    void SetPoints(const std::vector<ink::Vec3>& points);

    ink::Weak<ink::NavAgent> agent;
};

}  // namespace inkway
