// The end-game screen: holds the win panel, the lose panel and the tap-meter screen.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class EndgameScreen : public ink::Component {
    INK_COMPONENT(EndgameScreen, ink::Component)
public:
    ink::Weak<ink::Object> winPanel;
    ink::Weak<ink::Object> losePanel;
    ink::Weak<ink::Object> tapScreen;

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
