// The stars on the win panel: one for the win, one for a stroke within the level's ink
// par, one for enough of the clock left, each with what it was for. Opening the panel
// rates the level and keeps the better rating in the player record.
#pragma once
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/level_stars.h"

namespace inkway {

class WinStars : public ink::Component {
    INK_COMPONENT(WinStars, ink::Component)
public:
    // The three slots in order: win, ink, time.
    std::vector<ink::Weak<ink::Image>> stars;
    std::vector<ink::Weak<ink::Text>> captions;
    ink::AssetRef<ink::Texture> earnedSprite;
    ink::AssetRef<ink::Texture> missedSprite;
    ink::Color earnedColor{1.0f, 0.82f, 0.2f, 1};
    ink::Color missedColor{1, 1, 1, 0.55f};
    // Said on the last level's win, under the stars; optional.
    ink::Weak<ink::Text> doneText;
    float popDelay = 0.35f;   // unscaled seconds before the first star, and between stars
    float popSeconds = 0.3f;

    static void Describe(auto& t) {
        t.field("stars", &WinStars::stars);
        t.field("captions", &WinStars::captions);
        t.field("earnedSprite", &WinStars::earnedSprite);
        t.field("missedSprite", &WinStars::missedSprite);
        t.field("earnedColor", &WinStars::earnedColor);
        t.field("missedColor", &WinStars::missedColor);
        t.field("doneText", &WinStars::doneText);
        t.field("popDelay", &WinStars::popDelay);
        t.field("popSeconds", &WinStars::popSeconds);
    }

    void OnEnable() override;
    void Update() override;

    // The running level's score as it stands (the win panel is open: the level is won).
    StarScore Score() const;
    int earned() const { return earned_; }

private:
    void Show(const StarScore& s);
    int earned_ = 0;
    bool slot_[kMaxStars] = {};
    float shownAt_ = 0;  // unscaled time the panel opened
};

}  // namespace inkway
