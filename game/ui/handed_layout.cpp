/*
 * Reflects a set of rectangles for left-handed play. Awake records the authored placement, and
 * Apply works from that record instead of the current values, so switching back and forth does not
 * drift. OnEnable reads the setting for one layout, while ApplyAll pushes a change to all that
 * exist.
 */
#include "game/ui/handed_layout.h"

#include "engine/core/engine.h"
#include "game/core/data_manager.h"

namespace inkway {

INK_REGISTER(HandedLayout)

void HandedLayout::Awake() {
    authored_.clear();
    for (auto& r : mirrored) {
        // A missing rectangle still gets an empty entry, because Apply pairs the two lists by
        // index.
        if (r) authored_.push_back({r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition});
        else authored_.push_back({});
    }
}

void HandedLayout::OnEnable() {
    DataManager* d = DataManager::Instance();
    Apply(d && d->IsLeftHandedOn());
}

void HandedLayout::Apply(bool leftHanded) {
    leftHanded_ = leftHanded;
    // Before Awake authored_ is empty, so only the flag is stored and no rectangle moves.
    for (size_t i = 0; i < mirrored.size() && i < authored_.size(); ++i) {
        ink::UiRect* r = mirrored[i].get();
        if (!r) continue;
        const Authored& a = authored_[i];
        if (!leftHanded) {
            r->anchorMin = a.anchorMin;
            r->anchorMax = a.anchorMax;
            r->pivot = a.pivot;
            r->anchoredPosition = a.anchoredPosition;
            continue;
        }
        // x -> 1 - x for the anchors (min and max trade places) and the pivot; the
        // offset from the anchors turns round.
        r->anchorMin = {1 - a.anchorMax.x, a.anchorMin.y};
        // Anchors from 0.7 to 0.9 become 0.1 to 0.3, so min stays below max.
        r->anchorMax = {1 - a.anchorMin.x, a.anchorMax.y};
        r->pivot = {1 - a.pivot.x, a.pivot.y};
        r->anchoredPosition = {-a.anchoredPosition.x, a.anchoredPosition.y};
    }
}

void HandedLayout::ApplyAll(ink::Engine& e) {
    DataManager* d = DataManager::Instance();
    bool left = d && d->IsLeftHandedOn();
    for (HandedLayout* h : e.FindObjectsOfType<HandedLayout>(true))
        if (h->alive() && !h->destroyed()) h->Apply(left);
}

}  // namespace inkway
