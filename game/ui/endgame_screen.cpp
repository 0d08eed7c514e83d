#include "game/ui/endgame_screen.h"

namespace inkway {

INK_REGISTER(EndgameScreen)

void EndgameScreen::OnEnable() {
    if (winPanel) winPanel->SetActive(false);
    if (losePanel) losePanel->SetActive(false);
    if (tapScreen) tapScreen->SetActive(false);
}

void EndgameScreen::Init(bool _isWin) {
    if (_isWin) {
        if (losePanel) losePanel->SetActive(false);
        if (tapScreen) tapScreen->SetActive(true);
    } else {
        if (tapScreen) tapScreen->SetActive(false);
        if (winPanel) winPanel->SetActive(false);
        if (losePanel) losePanel->SetActive(true);
    }
}

void EndgameScreen::OpenWinPanel() {
    if (winPanel) winPanel->SetActive(true);
}

}  // namespace inkway
