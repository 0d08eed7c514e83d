// The game in the browser, which calls for each frame itself.
#pragma once
#include "app/options.h"

namespace ink::app {

// Starts the game from the loading scene (or --scene) in the page's canvas and hands its
// frames to the browser's loop. Returns at once (0, or 1 when the game cannot start);
// the game runs on after main has returned, for as long as the page is open.
int RunBrowserGame(const Options& o);

}  // namespace ink::app
