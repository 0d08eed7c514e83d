// Spawns the current level's map, the player character on the map's player point and
// the character's skin.
#pragma once
#include "engine/scene/component.h"

namespace ink {
struct Template;
}

namespace inkway {

class MapElement;
class Character;

class MapSpawner : public ink::Component {
    INK_COMPONENT(MapSpawner, ink::Component)
public:
    MapElement* currentMap() const { return currentMap_.get(); }
    Character* currentPlayer() const { return currentPlayer_.get(); }

    void SpawnMap();
    // The scene was built ahead: the map and the character it will spawn are built ahead
    // too, so the frame that shows the level only places them. Asks once, as soon as the
    // data store says which map.
    void Prepare() override;
    void SpawnPlayer();
    void SpawnSkin(int id);
    // Puts a fresh copy of `map` in place of the running one (live reload for authors):
    // the character stays, moves to the new player point and follows the new map's
    // paths; the rest of the scene, the camera with it, is left as it is.
    void ReplaceMap(const ink::Template& map);
    // The skin the character wears, or -1 before the first.
    int wornSkinId() const { return currentSkinId; }

private:
    // The index of the map to spawn, or -1 without a data store or maps (SpawnMap says why).
    int LevelToSpawn(bool report);
    bool aheadAsked_ = false;
    ink::Weak<MapElement> currentMap_;
    ink::Weak<Character> currentPlayer_;
    int currentSkinId = -1;
};

}  // namespace inkway
