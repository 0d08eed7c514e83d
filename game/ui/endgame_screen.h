// The end-game screen: holds the win panel, the lose panel and the tap-meter screen.
#pragma once
#include "engine/scene/component.h"
#include "game/presentation/tap_screen.h"
#include "game/ui/lose_panel.h"
#include "game/ui/win_panel.h"

namespace inkway {

class EndgameScreen : public ink::Component {
    INK_COMPONENT(EndgameScreen, ink::Component)
public:
    ink::Weak<WinPanel> winPanel;
    ink::Weak<LosePanel> losePanel;
    ink::Weak<TapScreen> tapScreen;

    static void Describe(auto& t) {
        t.field("winPanel", &EndgameScreen::winPanel);
        t.field("losePanel", &EndgameScreen::losePanel);
        t.field("tapScreen", &EndgameScreen::tapScreen);
        t.method("OpenWinPanel", &EndgameScreen::OpenWinPanel);
    }

    void OnEnable() override;
    void Init(bool _isWin);
    void OpenWinPanel();
};

}  // namespace inkway
