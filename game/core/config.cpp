/*
 * Checks the master configuration record against the templates it names, and registers loaders for
 * the three record kinds that are assets of their own. The checks stop at the first failure, whose
 * text names the field; an empty string means the record passed.
 */
#include "game/core/config.h"

#include "engine/scene/record_asset.h"

namespace inkway {

namespace {
// Looks at the root's own component list alone, so a matching component on a child object does not
// count.
bool RootHas(const ink::Template& t, const char* type) {
    if (!t.root.contains("components")) return false;
    for (auto& c : t.root["components"])
        if (c.value("type", "") == type) return true;
    return false;
}
}  // namespace

std::string AssetManager::Validate() const {
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) return "field \"levels[" + std::to_string(i) + "]\": a map template is required";
        if (!RootHas(*levels[i], "MapElement"))
            return "field \"levels[" + std::to_string(i) + "]\": \"" + levels[i].path + "\" has no MapElement on its root";
    }
    // Every level spawns the player character; without it a level would load empty.
    if (!levels.empty() && !players)
        return "field \"players\": the configuration lists levels but names no player character template";
    if (players && !RootHas(*players, "Character"))
        return "field \"players\": \"" + players.path + "\" has no Character on its root";
    // Written as a negated range so that NaN fails as well; kUnset (-1) passes, as the mark of a
    // share not given.
    if (starTimeShare != kUnset && !(starTimeShare >= 0 && starTimeShare <= 1))
        return "field \"starTimeShare\": a share of the clock from 0 to 1";
    if (!(inkParMargin >= 1 && inkParMargin <= 10))
        return "field \"inkParMargin\": a factor from 1 to 10 on the shortest stroke's ink";
    return "";
}

void RegisterConfigLoaders(ink::Engine& engine) {
    ink::RegisterRecordLoader<AssetManager>(engine);
    ink::RegisterRecordLoader<CharacterData>(engine);
    ink::RegisterRecordLoader<ItemAndSkill>(engine);
}

}  // namespace inkway
