// The running level's map and player character: the one way the game asks for them.
// In the game they are what the level's spawner placed last (null before it has); scenes
// without a spawner (tools, small test scenes) get the first ones found.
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
