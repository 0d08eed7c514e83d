// The skin screen: a grid of the configured skins (owned ones can be worn, unlockable
// ones show a lock), a large preview of the skin being worn, and two buttons that
// unlock a random unlockable skin, one for gold and one for free.
#pragma once
#include <deque>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"
#include "game/ui/skin_item.h"

namespace inkway {

class SkinScreen : public ink::Component {
    INK_COMPONENT(SkinScreen, ink::Component)
public:
    int minItems = 9;  // cells shown; cell i shows skin i
    ink::Weak<ink::Object> content;
    ink::AssetRef<ink::Template> skinItemPrefab;
    ink::Weak<ink::Image> icon;
    ink::Vec2 iconSize{400, 400};
    int price = 500;  // gold for one random unlock
    std::deque<ink::Weak<SkinItem>> skinItems;

    static void Describe(auto& t) {
        t.field("minItems", &SkinScreen::minItems);
        t.field("content", &SkinScreen::content);
        t.field("skinItemPrefab", &SkinScreen::skinItemPrefab);
        t.field("icon", &SkinScreen::icon);
        t.field("iconSize", &SkinScreen::iconSize);
        t.field("price", &SkinScreen::price);
        t.method("OnClick_Back", &SkinScreen::OnClick_Back);
        t.method("OnClick_Buy", &SkinScreen::OnClick_Buy);
        t.method("OnClick_AdsBuy", &SkinScreen::OnClick_AdsBuy);
    }
    std::string Validate() const override;

    void OnEnable() override;
    void OnDisable() override;
    void Refesh();
    void OnClick_Back();
    // A random unlock for `price` gold.
    void OnClick_Buy();
    // A random unlock for free.
    void OnClick_AdsBuy();

    // Unlocks already in the record that the screen has not shown yet.
    int pendingUnlocks() const { return pending_; }
    // The skin the last unlock granted, or -1.
    int lastUnlocked() const { return lastUnlocked_; }

private:
    void ShowPreview();
    void Fill();
    // A press needs a skin left to grant, so gold is never spent on nothing.
    bool CanStartUnlock() const;
    // Draws a skin, grants it for `cost` gold in one write, and shows it shortly after.
    void StartUnlock(int cost);
    ink::Routine ie_random();
    // One of the unlockable skins, at random (-1 when none is left).
    int DrawUnlock();
    int pending_ = 0;
    int lastUnlocked_ = -1;
};

}  // namespace inkway
