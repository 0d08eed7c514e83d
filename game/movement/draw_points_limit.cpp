#include "game/movement/draw_points_limit.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace inkway {

INK_REGISTER(DrawPointsLimit)

void DrawPointsLimit::UpdateLimitPointsBar(int currentPoints, int maxPoints) {
    leftPoints = maxPoints - currentPoints;
    if (bar) bar->SetValue(float(leftPoints), float(maxPoints));
    engine().log.Trace("Left points: " + std::to_string(leftPoints));
}

}  // namespace inkway
