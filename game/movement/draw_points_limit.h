// A points-left bar for strokes with a budget of points: shows how many points the
// current stroke may still take.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class ProgressBar;
}

namespace inkway {

class DrawPointsLimit : public ink::Component {
    INK_COMPONENT(DrawPointsLimit, ink::Component)
public:
    int32_t leftPoints = 0;
    ink::Weak<ink::ProgressBar> bar;

    static void Describe(auto& t) {
        t.field("leftPoints", &DrawPointsLimit::leftPoints);
        t.field("bar", &DrawPointsLimit::bar);
    }

    void UpdateLimitPointsBar(int currentPoints, int maxPoints);
};

}  // namespace inkway
