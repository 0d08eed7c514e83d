// Mirrors a screen's buttons for left-handed players: the listed rectangles swap sides
// (anchors, pivot and offset reflected about the vertical centre line) while the
// left-handed setting is on, and stand as authored while it is off.
#pragma once
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class HandedLayout : public ink::Component {
    INK_COMPONENT(HandedLayout, ink::Component)
public:
    std::vector<ink::Weak<ink::UiRect>> mirrored;

    static void Describe(auto& t) { t.field("mirrored", &HandedLayout::mirrored); }

    void Awake() override;
    void OnEnable() override;
    // Lays the rectangles out for `leftHanded`.
    void Apply(bool leftHanded);
    bool leftHanded() const { return leftHanded_; }
    // Every layout in the scene, shown or not, after the setting changed.
    static void ApplyAll(ink::Engine& e);

private:
    struct Authored {
        ink::Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    std::vector<Authored> authored_;
    bool leftHanded_ = false;
};

}  // namespace inkway
