// The level map: every level on a winding trail from the first at the bottom, the ones
// reached so far with their stars and a way in, the rest behind a lock; the level to
// play next stands out. A reached level is played from here, past the first behind
// the online gate; an earlier one is a replay (DataManager::PlayLevel).
#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace inkway {

class LevelMapScreen : public ink::Component {
    INK_COMPONENT(LevelMapScreen, ink::Component)
public:
    ink::Weak<ink::ScrollView> scroll;
    ink::Weak<ink::UiRect> content;
    // One level: a "Disc" button, a "Number" label, a "Lock", "Stars/Star0..2", and the
    // current level's "Ring" and "Here" marks.
    ink::AssetRef<ink::Template> nodePrefab;
    // A dot of the trail between two levels (its "Hollow" child shows on the part of
    // the trail not walked yet).
    ink::AssetRef<ink::Template> dotPrefab;
    ink::AssetRef<ink::Texture> earnedSprite;
    ink::AssetRef<ink::Texture> missedSprite;
    ink::Color earnedColor{1.0f, 0.82f, 0.2f, 1};
    ink::Color missedColor{1, 1, 1, 0.6f};
    ink::Color reachedColor{0.23f, 0.6f, 0.95f, 1};
    ink::Color currentColor{1.0f, 0.55f, 0.2f, 1};
    ink::Color lockedColor{0.55f, 0.58f, 0.65f, 1};
    float rowHeight = 250;   // canvas units between two levels
    float swing = 230;       // how far the trail winds either side of the middle
    float endMargin = 260;   // space below the first level and above the last
    int dotsBetween = 5;
    // Room the trail leaves around a level's disc (radius) and under it for its stars.
    float discClear = 125;
    ink::Vec2 starsClear{130, 150};
    // The current level's stars sit this much lower, below the ring round its disc.
    float currentStarsDrop = 40;
    // "12/90": the stars won of all there are; optional.
    ink::Weak<ink::Text> totalText;
    // Shown once the last level has been won; optional.
    ink::Weak<ink::Object> doneBanner;
    ink::Weak<ink::Object> NoInternetPopup;

    static void Describe(auto& t) {
        t.field("scroll", &LevelMapScreen::scroll);
        t.field("content", &LevelMapScreen::content);
        t.field("nodePrefab", &LevelMapScreen::nodePrefab);
        t.field("dotPrefab", &LevelMapScreen::dotPrefab);
        t.field("earnedSprite", &LevelMapScreen::earnedSprite);
        t.field("missedSprite", &LevelMapScreen::missedSprite);
        t.field("earnedColor", &LevelMapScreen::earnedColor);
        t.field("missedColor", &LevelMapScreen::missedColor);
        t.field("reachedColor", &LevelMapScreen::reachedColor);
        t.field("currentColor", &LevelMapScreen::currentColor);
        t.field("lockedColor", &LevelMapScreen::lockedColor);
        t.field("rowHeight", &LevelMapScreen::rowHeight);
        t.field("swing", &LevelMapScreen::swing);
        t.field("endMargin", &LevelMapScreen::endMargin);
        t.field("dotsBetween", &LevelMapScreen::dotsBetween);
        t.field("discClear", &LevelMapScreen::discClear);
        t.field("starsClear", &LevelMapScreen::starsClear);
        t.field("currentStarsDrop", &LevelMapScreen::currentStarsDrop);
        t.field("totalText", &LevelMapScreen::totalText);
        t.field("doneBanner", &LevelMapScreen::doneBanner);
        t.field("NoInternetPopup", &LevelMapScreen::NoInternetPopup);
        t.method("OnClick_Close", &LevelMapScreen::OnClick_Close);
        t.method("OnClick_ClosePopup", &LevelMapScreen::OnClick_ClosePopup);
        t.method("OnClick_Retry", &LevelMapScreen::OnClick_Retry);
    }
    std::string Validate() const override;

    void OnEnable() override;
    void Update() override;
    void Refresh();
    void OnClick_Close();
    void OnClick_ClosePopup();
    // The no-internet popup's retry: the level asked for, again.
    void OnClick_Retry();
    // Plays a reached level (0-based); a locked one does nothing.
    void PlayLevel(int level);

    // Where level `i` sits in the content (units from its bottom left... middle).
    ink::Vec2 NodePosition(int i) const;
    static std::string PlayHandler(int level) { return "OnClick_PlayLevel_" + std::to_string(level + 1); }

private:
    void Build(int levels);
    struct Node {
        ink::Weak<ink::Object> root;
        ink::Weak<ink::Image> disc;
        ink::Weak<ink::Text> number;
        ink::Weak<ink::Object> lock, ring, here;
        std::vector<ink::Weak<ink::Image>> stars;
        ink::Weak<ink::UiRect> starRow;
        float starRowY = 0;  // the row's place as the template lays it
    };
    std::vector<Node> nodes_;
    std::vector<ink::Weak<ink::Object>> dots_;
    std::vector<int> dotSegment_;  // the level each dot leads on from
    std::vector<ink::Vec2> dotAt_;  // and where it sits
    int current_ = 0;
    int asked_ = -1;  // the level the last press asked for
    bool stillRing_ = false;  // reduced motion: the current level's ring holds still
};

}  // namespace inkway
