/*
 * Plays a pick among picture slots. On_OpenRandom starts the animator and the Pick routine, which
 * waits, draws a slot and sets the three pictures of each slot to match.
 */
#include "game/ui/random_button.h"

#include "engine/core/engine.h"

namespace inkway {

INK_REGISTER(RandomButton)

namespace {
// An index past the end or an empty link is ignored.
void SetActive(const std::vector<ink::Weak<ink::Object>>& list, size_t i, bool on) {
    if (i < list.size() && list[i]) list[i]->SetActive(on);
}
}  // namespace

std::string RandomButton::Validate() const {
    // ImageDisable sets the number of slots, so the other lists may be longer but not shorter.
    if (ImageVery.size() < ImageDisable.size())
        return "ImageVery: needs an entry for each of the " + std::to_string(ImageDisable.size()) + " slots";
    if (ImageSelect.size() < ImageDisable.size())
        return "ImageSelect: needs an entry for each of the " + std::to_string(ImageDisable.size()) + " slots";
    return {};
}

void RandomButton::On_OpenRandom() {
    if (animator) animator->SetEnabled(true);
    StartRoutine(Pick());
}

ink::Routine RandomButton::Pick() {
    co_await ink::WaitSeconds(2);
    int k = engine().random.Range(0, 8);
    picked_ = k;
    for (size_t i = 0; i < ImageDisable.size(); ++i) {
        // If k is 3, slot 3 loses its dimmed look and gains the mark and highlight, while the rest
        // get the reverse.
        bool chosen = int(i) == k;
        SetActive(ImageDisable, i, !chosen);
        SetActive(ImageSelect, i, chosen);
        SetActive(ImageVery, i, chosen);
        if (chosen && animator) animator->SetEnabled(false);
    }
}

}  // namespace inkway
