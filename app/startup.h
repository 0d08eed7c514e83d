// Builds the engine with every service the game needs, in either backend.
#pragma once
#include "app/options.h"
#include "engine/core/engine.h"

namespace ink::app {

EngineDef MakeEngineDef(const Options& o);
// Platform, physics, audio, renderer (window or headless), user interface, game.
void SetUpEngine(Engine& e, const Options& o);
// The game from the loading scene (or --scene): in a window until quit or for a
// screenshot, or headless for --frames frames.
int RunGame(const Options& o);
// The window's back key (and Escape) reaches the game's screens.
void ForwardBackKey(Engine& e);
// Headless demo: plays every shipped map with its reference stroke.
int RunDemo(const Options& o);

}  // namespace ink::app
