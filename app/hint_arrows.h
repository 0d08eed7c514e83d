// Hint arrows along a map's reference stroke: where tools/hints lays them, and the level
// checker's test that a map's arrows still follow the stroke that wins it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace ink {
class Engine;
class Object;
}  // namespace ink

namespace ink::app {

// One arrow in the map's own space: on the floor, pointing along `yaw` degrees about +y
// (0 points along +z).
struct HintArrow {
    Vec3 position;
    float yaw = 0;
};

struct HintArrowRules {
    float spacing = 1.5f;   // along the stroke between arrows
    float lead = 0.9f;      // from the stroke's first point to the first arrow
    float tail = 1.3f;      // from the last arrow to the stroke's end (the toilet)
    int fewest = 3;         // even a short stroke shows this many
    // What the checker allows.
    float offStroke = 0.6f;   // an arrow's distance from the stroke
    float offHeading = 45;    // degrees between an arrow and the stroke's way there
    float widestGap = 3.5f;   // along the stroke between arrows, and at either end
};

// The points a finger passes through when it draws `stroke` (a {"stroke": [...]} step of
// a scripted run) on the spawned level: named points resolved now, each on the drawing
// surface, in world space. False with a reason when a point cannot be resolved.
bool StrokePolyline(Engine& e, const Json& stroke, std::vector<Vec3>& out, std::string& error);

// Arrows every `spacing` along the polyline, in the space of `mapRoot`.
std::vector<HintArrow> LayHintArrows(const std::vector<Vec3>& polyline, const Object& mapRoot,
                                     const HintArrowRules& rules = {});

// The map's hints object (tagged "Hints", active or not) below `mapRoot`, or null.
Object* FindHints(Object& mapRoot);

// What is wrong with the arrows under `hints` against the winning polyline: each
// failure names the arrow by `name(object)`.
std::vector<std::string> CheckHintArrows(Object& hints, const std::vector<Vec3>& polyline,
                                         const std::function<std::string(const Object&)>& name,
                                         const HintArrowRules& rules = {});

}  // namespace ink::app
