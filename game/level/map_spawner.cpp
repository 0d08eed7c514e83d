/*
 * Picks the level's map from the configuration, instantiates it, then places the player character
 * and its skin, in that order, because each step reads what the one before stored. Prepare and
 * SpawnMap both take their index from LevelToSpawn, so the map built ahead is the one placed as
 * long as the level and the list stay the same in between. ReplaceMap swaps only the map and hooks
 * the standing character up to it. Map and character are held weakly, so they are tested before
 * use.
 */
#include "game/level/map_spawner.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/elements/items_manager.h"
#include "game/level/map_element.h"
#include "game/movement/path_mover.h"

namespace inkway {

INK_REGISTER(MapSpawner)

int MapSpawner::LevelToSpawn(bool report) {
    DataManager* data = DataManager::Instance();
    // With `report` off, a missing store or an empty list is a silent -1, so Prepare can ask too
    // early and ask again; with it on, the first is logged and the second throws.
    if (!data || !data->assetManager || !data->userData) {
        if (report) engine().log.Error("MapSpawner: the data store must exist before the level scene spawns");
        return -1;
    }
    auto& levels = data->assetManager->levels;
    if (levels.empty()) {
        if (!report) return -1;
        // A level scene with nothing to play is an authoring error, not a quiet start.
        const std::string& path = data->assetManager.path;
        std::string config = path.empty() ? "the configuration" : engine().assets.Resolve(path).string();
        throw ink::ContentError(config +
                                ": field \"levels\": the list is empty; the game needs at least one map");
    }
    int index = data->PlayingLevel();
    // With 10 maps, a stored 12 plays map 9 and a stored -3 plays map 0. The list is not empty
    // here, so the upper bound given to std::clamp is never below the lower one.
    if (index < 0 || index >= int(levels.size())) {
        // A stored record may name a level that a shorter list no longer has.
        int clamped = std::clamp(index, 0, int(levels.size()) - 1);
        if (report)
            engine().log.Warn("MapSpawner: CurrentLevel " + std::to_string(index) + " is outside the " +
                              std::to_string(levels.size()) + " maps; playing map " + std::to_string(clamped));
        index = clamped;
    }
    return index;
}

void MapSpawner::Prepare() {
    if (aheadAsked_) return;
    int index = LevelToSpawn(false);
    if (index < 0) return;
    // Set only once an index is known: a call made before the data is there leaves the flag down,
    // and a later call can still ask.
    aheadAsked_ = true;
    const AssetManager& config = *DataManager::Instance()->assetManager;
    engine().Prebuild(config.levels[size_t(index)].ptr);
    if (config.players) engine().Prebuild(config.players.ptr);
}

void MapSpawner::SpawnMap() {
    int index = LevelToSpawn(true);
    if (index < 0) return;
    DataManager* data = DataManager::Instance();
    auto& levels = data->assetManager->levels;
    ink::Object* map = engine().Instantiate(*levels[size_t(index)], &transform());
    currentMap_ = map->GetComponent<MapElement>();
    // The map must be in its final place before SpawnPlayer copies the player point's world
    // position.
    map->transform().SetLocalPosition({0, 0, -20});
    SpawnPlayer();
    SpawnSkin(data->userData->CurrentSkinId);
}

void MapSpawner::ReplaceMap(const ink::Template& t) {
    if (MapElement* old = currentMap_.get()) {
        // Off at once, so that the new map's look-ups by tag find only its own objects.
        old->object().SetActive(false);
        engine().Destroy(&old->object());
    }
    ink::Object* map = engine().Instantiate(t, &transform());
    currentMap_ = map->GetComponent<MapElement>();
    map->transform().SetLocalPosition({0, 0, -20});
    Character* c = currentPlayer_.get();
    // Without a character, or with a template that has no MapElement, the new map still stands but
    // nobody is moved onto it.
    if (!c || !currentMap_) return;
    if (currentMap_->playerPoint) c->transform().SetPosition(currentMap_->playerPoint->transform().position());
    if (PathMover* mover = c->pathMover()) mover->FollowPathsOf(currentMap_->pathCreator());
}

void MapSpawner::SpawnPlayer() {
    DataManager* data = DataManager::Instance();
    if (!data->assetManager->players) return;
    ink::Object* p =
        engine().Instantiate(*data->assetManager->players, data->assetManager->playerSpawnPos, ink::Quat::Identity());
    currentPlayer_ = p->GetComponent<Character>();
    // The map's player point overrides the configured spawn position, which counts only when the
    // map has none.
    if (currentMap_ && currentMap_->playerPoint) p->transform().SetPosition(currentMap_->playerPoint->transform().position());
    ink::Vec3 facing = data->userData->isPlaying ? ink::Vec3::Forward() : ink::Vec3::Back();
    p->transform().SetRotation(ink::Quat::LookRotation(facing, ink::Vec3::Up()));
}

void MapSpawner::SpawnSkin(int id) {
    // Asking for the worn skin again does nothing; otherwise its accessory's renderers would be
    // added to the character's list a second time.
    if (id < 0 || id == currentSkinId) return;
    DataManager* data = DataManager::Instance();
    if (!data || !currentPlayer_ || id >= int(data->assetManager->mainCharacters.size())) return;
    currentSkinId = id;
    const auto& skin = data->assetManager->mainCharacters[size_t(id)];
    if (ItemsManager* items = currentPlayer_->itemsManager.get()) {
        items->SetSkinMaterials(skin.bodyMAT.ptr, skin.headMAT.ptr);
        // The accessory's parts hide and show with the rest of the body.
        if (ink::Object* worn = items->SetAccessory(skin.accessory.get(), skin.hideHair))
            for (auto* r : worn->GetComponentsInChildren<ink::SkinnedMeshRenderer>(true))
                currentPlayer_->skinmeshs.emplace_back(r);
    }
}

}  // namespace inkway
