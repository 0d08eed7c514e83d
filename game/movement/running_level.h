// The running level's map and player character, as the level spawner published them;
// scenes without a spawner (tools, small test scenes) fall back to the first ones found.
#pragma once

namespace ink {
class Engine;
}

namespace inkway {

class MapElement;
class Character;

MapElement* RunningMap(ink::Engine& e);
Character* RunningPlayer(ink::Engine& e);

}  // namespace inkway
