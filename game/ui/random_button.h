// A decorative lucky pick: while its animator runs, the strip of eight pictures
// shuffles; two seconds later one slot lights up and the others dim. The pick is for
// show only and has nothing to do with which skin is unlocked.
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace inkway {

class RandomButton : public ink::Component {
    INK_COMPONENT(RandomButton, ink::Component)
public:
    std::vector<ink::Weak<ink::Object>> ImageVery;     // per slot: the highlight
    std::vector<ink::Weak<ink::Object>> ImageDisable;  // per slot: the dimmed look
    std::vector<ink::Weak<ink::Object>> ImageSelect;   // per slot: the selection mark
    ink::Weak<ink::Animator> animator;

    static void Describe(auto& t) {
        t.field("ImageVery", &RandomButton::ImageVery);
        t.field("ImageDisable", &RandomButton::ImageDisable);
        t.field("ImageSelect", &RandomButton::ImageSelect);
        t.field("animator", &RandomButton::animator);
        t.method("On_OpenRandom", &RandomButton::On_OpenRandom);
    }
    std::string Validate() const override;

    void On_OpenRandom();
    // The slot drawn by the last pick, or -1.
    int picked() const { return picked_; }

private:
    ink::Routine Pick();
    int picked_ = -1;
};

}  // namespace inkway
