/*
 * Answers questions about the interface by reading live state on every call: screen flags come
 * from the GuiManager and the screens it points to, button data from the UI system. Nothing is
 * cached here, so an answer holds only for the moment it was asked. A missing manager or system
 * gives all false, an empty list or no value.
 */
#include "game/screens.h"

#include <set>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"
#include "game/ui/gui_manager.h"
#include "game/ui/main_screen.h"

namespace inkway {

namespace {
// A null handle and an inactive object both read as not shown, and an inactive parent is enough to
// make its children count as hidden.
template <class T>
bool Shown(const ink::Weak<T>& c) {
    T* p = c.get();
    return p && p->object().activeInHierarchy();
}
bool Shown(const ink::Weak<ink::Object>& o) { return o && o->activeInHierarchy(); }
}  // namespace

ink::Json ScreensShown(ink::Engine& e) {
    (void)e;
    ink::Json s;
    // All keys are set before the early return, so readers find the same ten whether or not the
    // manager or the end screen exists.
    for (const char* n : {"main", "inGame", "endgame", "skin", "settings", "pause", "winPanel", "losePanel", "tapScreen",
                          "levelMap"})
        s[n] = false;
    GuiManager* g = GuiManager::Instance();
    if (!g) return s;
    s["main"] = Shown(g->mainScreen);
    s["inGame"] = Shown(g->inGameScreen_);
    s["endgame"] = Shown(g->endgameScreen);
    s["skin"] = Shown(g->skinScreen);
    s["settings"] = Shown(g->settingPopup);
    s["pause"] = Shown(g->pausePopup);
    if (MainScreen* m = g->mainScreen.get()) s["levelMap"] = Shown(m->levelMap);
    if (EndgameScreen* end = g->endgameScreen.get()) {
        s["winPanel"] = Shown(end->winPanel);
        s["losePanel"] = Shown(end->losePanel);
        s["tapScreen"] = Shown(end->tapScreen);
    }
    return s;
}

ink::Json ActiveButtonHandlers(ink::Engine& e) {
    ink::Json out = ink::Json::array();
    auto* ui = e.GetSystem<ink::UiSystem>();
    if (!ui) return out;
    // A handler bound to several buttons is listed once, at its first place.
    std::set<std::string> seen;
    for (const auto& b : ui->ActiveButtons())
        for (const auto& h : b.handlers)
            if (seen.insert(h).second) out.push_back(h);
    return out;
}

std::optional<ink::Vec2> ButtonCentre(ink::Engine& e, const std::string& handler) {
    auto* ui = e.GetSystem<ink::UiSystem>();
    ink::UiSystem::ButtonInfo info;
    if (!ui || !ui->FindButton(handler, info)) return std::nullopt;
    return info.screenCenter;
}

void PressBack(ink::Engine& e) {
    (void)e;
    GuiManager* g = GuiManager::Instance();
    InGameScreen* screen = g ? g->inGameScreen() : nullptr;
    if (screen && screen->object().activeInHierarchy()) screen->OnBackKey();
}

}  // namespace inkway
