// The level checker behind tools/levelcheck: spawns a map in the level scene the way
// the game does, checks what a designer can get wrong in it, and plays its reference
// stroke as a scripted run. Every failure names the map file and the object or field.
#pragma once
#include <string>
#include <vector>

#include "app/options.h"

namespace ink::app {

struct LevelCheck {
    std::string map;                    // the map's path under the assets folder
    std::vector<std::string> failures;  // empty: the map passes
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

// The maps listed in config/asset_manager.json `levels`, in play order.
std::vector<std::string> ShippedLevels(const Options& base);

}  // namespace ink::app
