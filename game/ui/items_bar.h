// The in-game screen's items bar: the bombs, freezes, trap breakers and boxes the player
// owns, each with its counter, usable once a level while the path is still being drawn.
// An item that is used up, already used this level or has nothing to act on here is
// shown dimmed and cannot be pressed.
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace inkway {

class PathCreator;

class ItemsBar : public ink::Component {
    INK_COMPONENT(ItemsBar, ink::Component)
public:
    // One slot a usable item: its button (with the item's ItemCount on it or below it),
    // the slot's backing and the mark shown once it has been used this level.
    struct Slot {
        ink::Weak<ink::Button> button;
        ink::Weak<ink::Image> back;
        ink::Weak<ink::Object> usedMark;
        static void Describe(auto& t) {
            t.field("button", &Slot::button);
            t.field("back", &Slot::back);
            t.field("usedMark", &Slot::usedMark);
        }
    };
    std::vector<Slot> slots;
    ink::Weak<ink::CanvasGroup> group;  // the whole bar, faded out once the path is taken
    ink::Color readyColor{1, 1, 1, 0.96f};
    ink::Color dimColor{0.62f, 0.65f, 0.72f, 0.6f};
    ink::Color iconDim{1, 1, 1, 0.45f};
    float fadeSeconds = 0.25f;

    static void Describe(auto& t) {
        t.field("slots", &ItemsBar::slots);
        t.field("group", &ItemsBar::group);
        t.field("readyColor", &ItemsBar::readyColor);
        t.field("dimColor", &ItemsBar::dimColor);
        t.field("iconDim", &ItemsBar::iconDim);
        t.field("fadeSeconds", &ItemsBar::fadeSeconds);
        t.method("OnClick_UseBomb", &ItemsBar::OnClick_UseBomb);
        t.method("OnClick_UseFreeze", &ItemsBar::OnClick_UseFreeze);
        t.method("OnClick_UseTrapBreaker", &ItemsBar::OnClick_UseTrapBreaker);
        t.method("OnClick_UseBox", &ItemsBar::OnClick_UseBox);
    }

    void OnEnable() override;
    void Update() override;

    void OnClick_UseBomb() { Use(0); }
    void OnClick_UseFreeze() { Use(1); }
    void OnClick_UseTrapBreaker() { Use(2); }
    void OnClick_UseBox() { Use(4); }

    // Uses the item (an ItemCount id: 0 bomb, 1 freeze, 2 trap breaker, 4 box): takes one
    // from its counter and saves, then acts. False, changing nothing, when it cannot be
    // used now.
    bool Use(int itemID);
    // Owned, not used yet this level, the path still open, and something here to act on.
    bool Usable(int itemID) const;
    bool used(int itemID) const;
    // Looks at the map again (what each item would act on) and redraws the slots.
    void Refresh();

private:
    bool DrawingOpen() const;
    bool HasTarget(int itemID) const;
    void Act(int itemID);
    int SlotItem(const Slot& s) const;

    std::vector<int> used_;
    bool shown_ = true;
    mutable ink::Weak<PathCreator> creator_;
};

}  // namespace inkway
