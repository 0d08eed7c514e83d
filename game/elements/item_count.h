// A counter of the item bar: how many of one usable item (bombs, freezers, trap
// switches, hints, boxes) the player owns, as "x3" beside a lit picture, or a
// greyed picture and no number when none are left.
#pragma once
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/scene/weak.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"

namespace inkway {

// The counter of the player record an item id selects (the order of UsingItemType);
// null for ids without one.
int* ItemCounter(DataManager::UserData& u, int itemID);
const int* ItemCounter(const DataManager::UserData& u, int itemID);

class ItemCount : public ink::Component {
    INK_COMPONENT(ItemCount, ink::Component)
public:
    int itemID = 0;  // 0 bombs, 1 freezers, 2 trap switches, 3 hints, 4 boxes
    ink::Weak<ink::Text> itemCount;  // the first label among its children
    ink::Weak<ink::Image> itemImg;
    std::vector<ink::AssetRef<ink::Texture>> spritesImg;  // [0] some left, [1] none

    static void Describe(auto& t) {
        t.field("itemID", &ItemCount::itemID);
        t.field("itemImg", &ItemCount::itemImg);
        t.field("spritesImg", &ItemCount::spritesImg);
        t.method("setItemNums", &ItemCount::setItemNums);
        t.method("ItemCountFunc", &ItemCount::ItemCountFunc);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Shows the counter `itemID` selects (the id of the bus raise is ignored).
    void setItemNums(int triggerID);
    void ItemCountFunc(int count);

    std::string Validate() const override {
        return spritesImg.size() < 2 ? "spritesImg: needs two pictures (some left, none left)" : "";
    }
};

}  // namespace inkway
