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

    // Unlocks asked for whose skin has not been drawn yet.
    int pendingUnlocks() const { return pending_; }

private:
    void ShowPreview();
    void Fill();
    // Every unlock asked for gets its own skin: a press is refused once the pending
    // unlocks would use up the unlockable skins, so gold is never spent on nothing.
    bool CanStartUnlock() const;
    void StartUnlock();
    ink::Routine ie_random();
    // Draws and unlocks one skin, wears it and saves.
    void UnlockRandom();
    int pending_ = 0;
};

}  // namespace inkway
