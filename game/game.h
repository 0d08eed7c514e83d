// The game's entry points for the app.
#pragma once

namespace ink { class Engine; }

namespace inkway {

// The scene the game starts in, and the one level scene.
inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kLevelScene = "Level 1";

// Registers the game's asset loaders and systems with the engine.
void SetUpGame(ink::Engine& engine);

}  // namespace inkway
