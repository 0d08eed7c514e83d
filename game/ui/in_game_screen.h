// The in-game screen: the level's time bar, the alarm banner and the hints button.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace inkway {

class InGameScreen : public ink::Component {
    INK_COMPONENT(InGameScreen, ink::Component)
public:
    ink::Weak<ink::Object> redAlert;
    ink::Weak<ink::Button> btnHints;
    bool isBtnHintOn = false;
    ink::Weak<ink::ProgressBar> timeBar;
    float maxTimeBar = 0;

    static void Describe(auto& t) {
        t.field("redAlert", &InGameScreen::redAlert);
        t.field("btnHints", &InGameScreen::btnHints);
        t.field("timeBar", &InGameScreen::timeBar);
        t.method("OnClick_ShowHints", &InGameScreen::OnClick_ShowHints);
        t.method("OnClick_Start", &InGameScreen::OnClick_Start);
        t.method("showPopup", &InGameScreen::showPopup);
        t.method("timeBarDown", &InGameScreen::timeBarDown);
        t.method("ShowRedAlert", &InGameScreen::ShowRedAlert);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void ShowRedAlert();
    void OnClick_ShowHints();
    void OnClick_Start();
    void showPopup();
    void showHintButton();
    void hideHintsButton();
    void timeBarDown();
};

}  // namespace inkway
