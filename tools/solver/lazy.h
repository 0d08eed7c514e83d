// The strokes a player draws without looking at the level: straight to the toilet, the
// two L shapes, along the left or the right wall, and the widest detour the floor
// allows. On a real puzzle none of them wins.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "tools/solver/timeline.h"

namespace solver {

struct LazyStroke {
    std::string name;                  // "straight", "L across first", ...
    std::vector<ink::Vec3> waypoints;  // start first, finish last
};

// The lazy strokes of the map, each once (an L shape on a map whose start and finish
// line up is the straight stroke, and is left out).
std::vector<LazyStroke> LazyStrokes(const Timeline& t);

}  // namespace solver
