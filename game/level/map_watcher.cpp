#include "game/level/running_level.h"
#include "game/level/map_watcher.h"

#include <algorithm>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/scene/template.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/movement/path_creator.h"

namespace inkway {

INK_REGISTER(MapWatcher)

namespace {

// The running level's entry in the configuration, or null outside the level scene.
ink::AssetRef<ink::Template>* RunningEntry() {
    DataManager* data = DataManager::Instance();
    if (!data || !data->assetManager || !data->userData || !GameplayManager::Instance()) return nullptr;
    auto& levels = data->assetManager->levels;
    if (levels.empty()) return nullptr;
    int i = std::clamp(data->PlayingLevel(), 0, int(levels.size()) - 1);
    return &levels[size_t(i)];
}

}  // namespace

void MapWatcher::Update() {
    wait_ -= engine().time.unscaledDeltaTime;
    if (wait_ > 0) return;
    wait_ = interval;
    Poll();
}

bool MapWatcher::Poll() {
    ink::AssetRef<ink::Template>* entry = RunningEntry();
    if (!entry || entry->path.empty()) return false;
    std::error_code ec;
    auto stamp = std::filesystem::last_write_time(engine().assets.Resolve(entry->path), ec);
    // An editor may save by removing and rewriting the file: look again next time.
    if (ec) return false;
    if (entry->path != path_ || !stamped_) {
        path_ = entry->path;
        stamp_ = stamp;
        stamped_ = true;
        return false;
    }
    if (stamp == stamp_) return false;
    stamp_ = stamp;
    return Reload();
}

bool MapWatcher::Reload() {
    ink::AssetRef<ink::Template>* entry = RunningEntry();
    auto& assets = engine().assets;
    std::shared_ptr<ink::Template> fresh;
    assets.Forget<ink::Template>(path_);
    try {
        fresh = assets.Load<ink::Template>(path_);
    } catch (const std::exception& ex) {
        // The old map keeps running; the message already names the file and the field.
        assets.Put<ink::Template>(path_, entry->ptr);
        error_ = ex.what();
        engine().log.Error("watch: " + error_);
        return false;
    }
    entry->ptr = fresh;
    error_.clear();
    ++reloads_;
    GameplayManager* gm = GameplayManager::Instance();
    MapElement* map = gm->mapSpawner() ? gm->mapSpawner()->currentMap() : nullptr;
    Character* player = RunningPlayer(engine());
    bool drawing = player && player->playerState == PlayerState::Idle && map && map->pathCreator() &&
                   !map->pathCreator()->isGameStarted();
    if (drawing || !player) {
        gm->mapSpawner()->ReplaceMap(*fresh);
        engine().log.Info("watch: reloaded " + path_);
        return true;
    }
    // A walk in progress or a finished level cannot carry over to another map: the
    // level restarts on the new one, straight into drawing.
    if (DataManager* data = DataManager::Instance()) data->userData->isPlaying = true;
    gm->ReplayGame();
    engine().log.Info("watch: restarted the level on the new " + path_);
    return true;
}

void MapWatcher::OnGUI() {
    if (error_.empty()) return;
    // Low on the screen, clear of the time bar and the hints at the top.
    ink::Vec2 screen = engine().screenSize;
    float size = std::max(14.0f, std::min(screen.x * 0.04f, screen.y * 0.022f));
    ink::OverlayLabel l;
    l.rect = {size * 0.6f, screen.y * 0.6f, screen.x - size * 1.2f, screen.y * 0.4f - size * 0.6f};
    l.fontSize = size;
    l.alignment = ink::TextAnchor::LowerLeft;
    l.text = "Map not reloaded: " + error_;
    l.color = {1, 0.18f, 0.12f, 1};
    ink::GuiLabelShadowed(engine(), l, {0, 0, 0, 0.9f});
}

}  // namespace inkway
