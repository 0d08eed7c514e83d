// The skin screen: a grid of the configured skins (owned ones can be worn, unlockable
// ones show a lock), a large preview of the skin being worn, and two buttons that
// unlock a random unlockable skin: one for gold, one free once every few level wins.
// A button that cannot unlock now is dimmed and says why; an unlock plays a pick that
// hops over the locked cells and lands on the skin drawn, which is shown only then.
#pragma once
#include <deque>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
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
    int winsPerFreeSkin = 5;  // level wins that earn one free unlock
    std::deque<ink::Weak<SkinItem>> skinItems;
    ink::Weak<ink::Object> buyButton, freeButton;
    ink::Weak<ink::Text> buyReason, freeReason;  // under each button: why it is dimmed
    ink::Weak<ink::Text> freeLabel;              // "FREE", or the wins still needed
    std::string noGoldText = "Not enough gold";
    std::string allOwnedText = "All skins owned";
    std::string freeReadyText = "FREE";
    std::string freeProgressText = "WINS {0}/{1}";    // wins so far, wins needed
    std::string freeReasonText = "Win {0} more levels";  // wins still needed
    float pickSeconds = 1.6f;  // the hops of the pick, before the skin is shown

    static void Describe(auto& t) {
        t.field("minItems", &SkinScreen::minItems);
        t.field("content", &SkinScreen::content);
        t.field("skinItemPrefab", &SkinScreen::skinItemPrefab);
        t.field("icon", &SkinScreen::icon);
        t.field("iconSize", &SkinScreen::iconSize);
        t.field("price", &SkinScreen::price);
        t.field("winsPerFreeSkin", &SkinScreen::winsPerFreeSkin);
        t.field("buyButton", &SkinScreen::buyButton);
        t.field("freeButton", &SkinScreen::freeButton);
        t.field("buyReason", &SkinScreen::buyReason);
        t.field("freeReason", &SkinScreen::freeReason);
        t.field("freeLabel", &SkinScreen::freeLabel);
        t.field("noGoldText", &SkinScreen::noGoldText);
        t.field("allOwnedText", &SkinScreen::allOwnedText);
        t.field("freeReadyText", &SkinScreen::freeReadyText);
        t.field("freeProgressText", &SkinScreen::freeProgressText);
        t.field("freeReasonText", &SkinScreen::freeReasonText);
        t.field("pickSeconds", &SkinScreen::pickSeconds);
        t.method("OnClick_Back", &SkinScreen::OnClick_Back);
        t.method("OnClick_Buy", &SkinScreen::OnClick_Buy);
        t.method("OnClick_AdsBuy", &SkinScreen::OnClick_AdsBuy);
    }
    std::string Validate() const override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Refesh();
    void OnClick_Back();
    // A random unlock for `price` gold.
    void OnClick_Buy();
    // A random unlock for free, once `winsPerFreeSkin` level wins have been played.
    void OnClick_AdsBuy();

    // Why each button cannot unlock now (empty: it can).
    std::string BuyBlocked() const;
    std::string FreeBlocked() const;
    // The skin the pick under way will land on, or -1.
    int picking() const { return picking_; }
    // The skin the last unlock granted, or -1.
    int lastUnlocked() const { return lastUnlocked_; }

private:
    void ShowPreview();
    void Fill();
    void ShowButtons();
    // One of the unlockable skins, at random (-1 when none is left).
    int DrawUnlock();
    void StartPick(int id);
    ink::Routine ie_random(int id);
    void Reveal();
    int picking_ = -1;
    int lastUnlocked_ = -1;
    ink::RoutineHandle pick_;
};

}  // namespace inkway
