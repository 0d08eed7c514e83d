// The level checker behind tools/levelcheck: spawns a map in the level scene the way
// the game does, checks what a designer can get wrong in it, and plays its reference
// stroke as a scripted run. Every failure names the map file and the object or field.
#pragma once
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/math.h"

namespace ink::app {

struct LevelCheck {
    std::string map;                    // the map's path under the assets folder
    std::vector<std::string> failures;  // empty: the map passes
    std::vector<Vec2> shape;            // its reference stroke's shape (StrokeShape), empty if none
};

// When the reference stroke is played: by default as the demo plays it (ten frames
// after the load, at the stroke's own step); with `release` (seconds after the level's
// load) it is lifted then, or as soon as it is drawn when it cannot be drawn by then;
// with `pace` (units a second) it is drawn at that pace.
struct StrokeTiming {
    double release = -1;
    double pace = 0;
};

// Checks one map (a path under the assets folder of `base`, which need not be listed
// in the configuration). Saves go to a temporary folder that is removed afterwards.
LevelCheck CheckLevel(const Options& base, const std::string& map, const StrokeTiming& timing = {});

// The options of a run played off screen to check or measure a map: `base` headless,
// never waiting on a network probe, saving to a temporary folder of its own (named
// after `tool`) that is removed with the run.
class ScratchRun {
public:
    ScratchRun(const Options& base, const std::string& tool);
    ~ScratchRun();
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;
    const Options& options() const { return options_; }

private:
    Options options_;
};

// The shape of a stroke, to tell levels apart by how they are solved: the stroke's
// floor points (x, z) as fractions of the room's extent (0..1 across its walls on
// either axis), then taken at kShapePoints places evenly spaced along its length in
// those fractions, so that a stroke up the left side and across is the same shape in a
// long room and in a hall, however many points it was written with.
constexpr int kShapePoints = 24;
std::vector<Vec2> StrokeShape(const std::vector<Vec3>& stroke, Vec2 roomMin, Vec2 roomMax);
// How far apart two shapes are: the mean distance between their matching points, in
// fractions of the room (0: the same stroke; two strokes along opposite walls of a
// room are about 0.8 apart).
float ShapeDistance(const std::vector<Vec2>& a, const std::vector<Vec2>& b);
// Two levels closer than this share a solution shape.
constexpr float kSameShape = 0.06f;
struct SharedShape {
    std::string a, b;  // the two maps
    float distance;
};
// Every pair of checked maps whose reference strokes share a shape, closest first.
std::vector<SharedShape> SharedShapes(const std::vector<LevelCheck>& checks, float within = kSameShape);

// The maps listed in config/asset_manager.json `levels`, in play order.
std::vector<std::string> ShippedLevels(const Options& base);

}  // namespace ink::app
