// The in-game screen: the level's time bar, the alarm banner, the hints button with the
// hints owned, the drawing instruction while a path can be drawn and the word on a
// stroke that failed.
#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/movement/path_creator.h"

namespace inkway {

class InGameScreen : public ink::Component {
    INK_COMPONENT(InGameScreen, ink::Component)
public:
    ink::Weak<ink::Object> redAlert;
    ink::Weak<ink::Button> btnHints;
    ink::Weak<ink::Button> btnPause;  // opens the pause menu (as does the back key)
    bool isBtnHintOn = false;
    ink::Weak<ink::ProgressBar> timeBar;
    float maxTimeBar = 0;
    // Shown while a path can still be drawn ("Draw a path from START to the toilet").
    ink::Weak<ink::Object> drawHint;
    // Says for `faultSeconds` why the last stroke was not taken; the instruction makes
    // way for it meanwhile.
    ink::Weak<ink::Text> faultText;
    float faultSeconds = 1.8f;
    std::string startMissedText = "Start on the green pad";
    std::string wallTouchedText = "Don't cross the walls";
    std::string finishMissedText = "End at the toilet";
    // The hints owned, as a badge on the hints button. At 0 the button still opens the
    // hints (for nothing), so the badge says so instead of showing a 0.
    ink::Weak<ink::Text> hintsBadge;
    ink::Weak<ink::Image> hintsBadgeImage;
    std::string freeHintText = "FREE";
    ink::Color hintsBadgeColor{0.93f, 0.22f, 0.30f, 1};
    ink::Color freeHintColor{0.16f, 0.66f, 0.36f, 1};

    static void Describe(auto& t) {
        t.field("redAlert", &InGameScreen::redAlert);
        t.field("btnHints", &InGameScreen::btnHints);
        t.field("btnPause", &InGameScreen::btnPause);
        t.field("timeBar", &InGameScreen::timeBar);
        t.field("drawHint", &InGameScreen::drawHint);
        t.field("faultText", &InGameScreen::faultText);
        t.field("faultSeconds", &InGameScreen::faultSeconds);
        t.field("startMissedText", &InGameScreen::startMissedText);
        t.field("wallTouchedText", &InGameScreen::wallTouchedText);
        t.field("finishMissedText", &InGameScreen::finishMissedText);
        t.field("hintsBadge", &InGameScreen::hintsBadge);
        t.field("hintsBadgeImage", &InGameScreen::hintsBadgeImage);
        t.field("freeHintText", &InGameScreen::freeHintText);
        t.field("hintsBadgeColor", &InGameScreen::hintsBadgeColor);
        t.field("freeHintColor", &InGameScreen::freeHintColor);
        t.method("OnClick_ShowHints", &InGameScreen::OnClick_ShowHints);
        t.method("OnClick_Pause", &InGameScreen::OnClick_Pause);
        t.method("OnClick_Start", &InGameScreen::OnClick_Start);
        t.method("showPopup", &InGameScreen::showPopup);
        t.method("timeBarDown", &InGameScreen::timeBarDown);
        t.method("ShowRedAlert", &InGameScreen::ShowRedAlert);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void ShowRedAlert();
    void OnClick_ShowHints();
    // Opens the pause menu while the level can still be played (not once it is over).
    void OnClick_Pause();
    // The back key: closes what is open on top (the settings, then the pause menu); on
    // the bare in-game screen it pauses.
    void OnBackKey();
    void OnClick_Start();
    void showPopup();
    void showHintButton();
    void hideHintsButton();
    void timeBarDown();
    void ShowStrokeFault(StrokeFault why);
    bool faultShown() const { return faultUntil_ > 0; }
    // What the badge reads for `hints` owned.
    std::string HintsBadgeText(int hints) const;

private:
    bool DrawingOpen();
    bool LevelOver() const;
    void RefreshHintsBadge();
    ink::Weak<PathCreator> creator_;
    float faultUntil_ = 0;  // unscaled time the fault word goes away; 0 while none shows
};

}  // namespace inkway
