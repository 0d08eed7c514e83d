// The gift view of the gift progress screen: shows which item gift is waiting, as the
// picture of its item type labelled "x" and the quantity.
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "game/core/config.h"

namespace inkway {

class PopupGiftUI : public ink::Component {
    INK_COMPONENT(PopupGiftUI, ink::Component)
public:
    ItemGift itemsGift;
    // One picture per item type, in UsingItemType order; each has a text label inside.
    std::vector<ink::Weak<ink::Image>> itemImg;

    static void Describe(auto& t) {
        t.field("itemsGift", &PopupGiftUI::itemsGift);
        t.field("itemImg", &PopupGiftUI::itemImg);
    }

    void Awake() override;
    // Chooses the gift once: entry CurrentItemProcessId of the configured gifts. The
    // counter keeps growing with every gift given, so the list is read round and round
    // (counter modulo its length) and a short list never runs out.
    void Start() override;

    // Which entry of a list of `count` gifts the counter `id` picks; -1 for no list.
    static int GiftIndex(int id, int count);
};

}  // namespace inkway
