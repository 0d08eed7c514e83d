// Shipped levels played in a test engine the way a scripted run plays them: the play
// order, a level loaded at its place in it, and its reference stroke as scripted steps.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "game/game.h"

namespace ink::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The maps in play order, as assets/config/asset_manager.json lists them.
inline Json PlayOrder(const std::string& assets) {
    return ParseJson(ReadText(assets + "/config/asset_manager.json"))["levels"];
}

// Level `index` (0-based in the play order) loaded as the player reaches it, one frame run.
inline void LoadLevel(Engine& e, int index) {
    app::Script level;
    level.record = {{"CurrentLevel", index}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
    app::Preload(e, level);
    e.scenes().LoadSceneNow(inkway::kLevelScene);
    e.Step();
}

// The steps of `map`'s reference stroke (maps/mapN.json -> maps/mapN.solution.json).
inline Json ReferenceSteps(const std::string& assets, const std::string& map) {
    return ParseJson(ReadText(assets + "/" + map.substr(0, map.size() - 5) + ".solution.json"));
}

}  // namespace ink::test
