/*
 * Switches the end-game panels: a win leads to the tap meter first, a loss straight to the lose
 * panel.
 */
#include "game/ui/endgame_screen.h"

namespace inkway {

INK_REGISTER(EndgameScreen)

namespace {
template <class T>
void SetActive(const ink::Weak<T>& c, bool on) {
    if (T* p = c.get()) p->object().SetActive(on);
}
}  // namespace

void EndgameScreen::OnEnable() {
    // Enabling hides all three panels, so Init has to come afterwards or its choice is lost.
    SetActive(winPanel, false);
    SetActive(losePanel, false);
    SetActive(tapScreen, false);
}

void EndgameScreen::Init(bool _isWin) {
    if (_isWin) {
        SetActive(losePanel, false);
        SetActive(tapScreen, true);
    } else {
        SetActive(tapScreen, false);
        SetActive(winPanel, false);
        SetActive(losePanel, true);
    }
}

void EndgameScreen::OpenWinPanel() { SetActive(winPanel, true); }

}  // namespace inkway
