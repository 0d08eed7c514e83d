// The main screen: the level number, tap to play behind the online gate, settings.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace inkway {

class MainScreen : public ink::Component {
    INK_COMPONENT(MainScreen, ink::Component)
public:
    ink::Weak<ink::Text> levelText;
    ink::Weak<ink::Button> btnTapToPlay;
    ink::Weak<ink::Object> NoInternetPopup;
    // The level map, opened by the levels button; optional.
    ink::Weak<ink::Object> levelMap;

    static void Describe(auto& t) {
        t.field("levelText", &MainScreen::levelText);
        t.field("btnTapToPlay", &MainScreen::btnTapToPlay);
        t.field("NoInternetPopup", &MainScreen::NoInternetPopup);
        t.field("levelMap", &MainScreen::levelMap);
        t.method("OnClick_Levels", &MainScreen::OnClick_Levels);
        t.method("OnClick_Setting", &MainScreen::OnClick_Setting);
        t.method("OnClick_TapToFight", &MainScreen::OnClick_TapToFight);
        t.method("OnClick_ClosePopup", &MainScreen::OnClick_ClosePopup);
    }

    void Awake() override;
    void Start() override;
    void OnClick_Setting();
    void OnClick_TapToFight();
    // Opens the level map.
    void OnClick_Levels();
    // Closes the no-internet popup back to the main screen and its tap-to-play button.
    void OnClick_ClosePopup();

private:
    void ContinuePlay();
};

}  // namespace inkway
