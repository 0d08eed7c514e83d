// Spawns the current level's map, the player character on the map's player point and
// the character's skin.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class MapElement;
class Character;

class MapSpawner : public ink::Component {
    INK_COMPONENT(MapSpawner, ink::Component)
public:
    MapElement* currentMap() const { return currentMap_.get(); }
    Character* currentPlayer() const { return currentPlayer_.get(); }

    void SpawnMap();
    void SpawnPlayer();
    void SpawnSkin(int id);
    // The skin the character wears, or -1 before the first.
    int wornSkinId() const { return currentSkinId; }

private:
    ink::Weak<MapElement> currentMap_;
    ink::Weak<Character> currentPlayer_;
    int currentSkinId = -1;
};

}  // namespace inkway
