/*
 * Maps an item id to one counter of the player record and shows that number on a label and a
 * picture. setItemNums reads the record again on enabling, on start and at each DisableObstacles
 * raise, then hands the number to ItemCountFunc.
 */
#include "game/elements/item_count.h"

#include <string>

#include "engine/scene/object.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"

namespace inkway {

INK_REGISTER(ItemCount)

int* ItemCounter(DataManager::UserData& u, int itemID) {
    switch (itemID) {
        case 0: return &u.bombItems;
        case 1: return &u.freezeItems;
        case 2: return &u.disableTraps;
        case 3: return &u.hints;
        case 4: return &u.invisibleBoxes;
        default: return nullptr;
    }
}

const int* ItemCounter(const DataManager::UserData& u, int itemID) {
    // The cast only reuses the switch above; the result goes out as a pointer to const again.
    return ItemCounter(const_cast<DataManager::UserData&>(u), itemID);
}

void ItemCount::Awake() { itemCount = object().GetComponentInChildren<ink::Text>(true); }

void ItemCount::OnEnable() {
    setItemNums(0);
    EventManager::DisableObstacles.Subscribe(this, &ItemCount::setItemNums);
}

void ItemCount::Start() { setItemNums(0); }

void ItemCount::OnDisable() { EventManager::DisableObstacles.Unsubscribe(this, &ItemCount::setItemNums); }

void ItemCount::setItemNums(int) {
    DataManager* d = DataManager::Instance();
    // Without a player record the label and picture stay as they are.
    if (!d || !d->userData) return;
    if (const int* n = ItemCounter(*d->userData, itemID)) ItemCountFunc(*n);
    else if (ink::Text* label = itemCount.get()) label->SetText("");  // an id without a counter shows no number
}

void ItemCount::ItemCountFunc(int count) {
    ink::Text* label = itemCount.get();
    ink::Image* img = itemImg.get();
    // A count of 3 gives "x3" and picture 0; zero or a negative count gives an empty label and
    // picture 1.
    bool some = count > 0;
    if (label) label->SetText(some ? "x" + std::to_string(count) : "");
    if (img && spritesImg.size() >= 2) img->sprite = spritesImg[some ? 0 : 1];
}

}  // namespace inkway
