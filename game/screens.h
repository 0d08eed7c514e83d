// Which screens and panels are shown, and the handlers of the buttons a player can
// press now: what scripted runs and the state dump report.
#pragma once
#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace ink { class Engine; }

namespace inkway {

// {"main", "inGame", "endgame", "skin", "settings", "pause", "winPanel", "losePanel", "tapScreen",
//  "levelMap"} -> bool
ink::Json ScreensShown(ink::Engine& e);
// Handler names bound to the active, interactable buttons.
ink::Json ActiveButtonHandlers(ink::Engine& e);
// Screen centre (pixels, origin bottom left) of the active, interactable button bound
// to `handler`.
std::optional<ink::Vec2> ButtonCentre(ink::Engine& e, const std::string& handler);
// The platform's back key (Escape on a keyboard): in a level it opens the pause menu,
// or closes what is open on top of it.
void PressBack(ink::Engine& e);

}  // namespace inkway
