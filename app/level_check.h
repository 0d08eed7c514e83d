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

// Checks one map (a path under the assets folder of `base`, which need not be listed
// in the configuration). Saves go to a temporary folder that is removed afterwards.
LevelCheck CheckLevel(const Options& base, const std::string& map);

// The maps listed in config/asset_manager.json `levels`, in play order.
std::vector<std::string> ShippedLevels(const Options& base);

}  // namespace ink::app
