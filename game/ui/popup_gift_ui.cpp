/*
 * Shows the waiting gift by switching on one picture from a set that Awake has hidden. If the
 * data, gift or picture is missing, Start returns early and none is shown.
 */
#include "game/ui/popup_gift_ui.h"

#include "engine/ui/text.h"
#include "game/core/data_manager.h"

namespace inkway {

INK_REGISTER(PopupGiftUI)

int PopupGiftUI::GiftIndex(int id, int count) {
    if (count <= 0) return -1;
    int i = id % count;
    // The remainder takes the sign of id: with three gifts, 7 gives 1, and -1 gives -1, which
    // becomes 2.
    return i < 0 ? i + count : i;
}

void PopupGiftUI::Awake() {
    for (auto& img : itemImg)
        if (img) img->object().SetActive(false);
}

void PopupGiftUI::Start() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData || !d->assetManager) return;
    const auto& gifts = d->config().itemGifts;
    int i = GiftIndex(d->userData->CurrentItemProcessId, int(gifts.size()));
    if (i < 0) return;
    itemsGift = gifts[size_t(i)];
    int type = int(itemsGift.itemType);
    if (type < 0 || type > 4 || size_t(type) >= itemImg.size() || !itemImg[size_t(type)]) return;
    ink::Object& picture = itemImg[size_t(type)]->object();
    picture.SetActive(true);
    // The search includes inactive children, so a hidden label is still filled in.
    if (auto* label = picture.GetComponentInChildren<ink::Text>(true)) label->text = "x" + std::to_string(itemsGift.quantity);
}

}  // namespace inkway
