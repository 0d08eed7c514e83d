// The game's entry points for the app: registering its content with an engine.
#pragma once
namespace ink { class Engine; }
namespace inkway {
// Reads project settings (layers) and adds the game's systems to the engine.
void SetUpGame(ink::Engine& engine);
}
