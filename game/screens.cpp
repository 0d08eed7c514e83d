#include "game/screens.h"

#include "engine/core/engine.h"

namespace inkway {

ink::Json ScreensShown(ink::Engine& e) {
    (void)e;
    ink::Json s;
    for (const char* n : {"main", "inGame", "endgame", "skin", "winPanel", "losePanel", "tapScreen"}) s[n] = false;
    return s;
}

ink::Json ActiveButtonHandlers(ink::Engine& e) {
    (void)e;
    return ink::Json::array();
}

}  // namespace inkway

namespace inkway {
std::optional<ink::Vec2> ButtonCentre(ink::Engine& e, const std::string& handler) {
    (void)e;
    (void)handler;
    return std::nullopt;
}
}  // namespace inkway
