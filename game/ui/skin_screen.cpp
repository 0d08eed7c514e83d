#include "game/ui/skin_screen.h"

#include "engine/core/engine.h"
#include "game/core/data_manager.h"
#include "game/core/object_pool.h"
#include "game/core/utils.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"
#include "game/ui/gui_manager.h"

namespace inkway {

INK_REGISTER(SkinScreen)

std::string SkinScreen::Validate() const {
    if (minItems < 0) return "minItems: must not be negative, got " + std::to_string(minItems);
    if (price < 0) return "price: must not be negative, got " + std::to_string(price);
    if (minItems > 0 && !skinItemPrefab) return "skinItemPrefab: the grid needs a cell template";
    return {};
}

void SkinScreen::ShowPreview() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData || !icon) return;
    const auto& skins = d->config().mainCharacters;
    int id = d->userData->CurrentSkinId;
    if (id >= 0 && size_t(id) < skins.size()) util::Utils::FixedScale(*icon, skins[size_t(id)].icon, iconSize);
}

void SkinScreen::OnEnable() {
    ShowPreview();
    Fill();
}

void SkinScreen::Fill() {
    skinItems.clear();
    for (int id = 0; id < minItems; ++id) {
        // Cells pooled by an earlier scene died with it; they are passed over, so the
        // pool never fills up with them.
        SkinItem* item = nullptr;
        while (!item && ObjectPool::Count(typeid(SkinItem)) > 0) item = ObjectPool::Get<SkinItem>();
        if (!item && skinItemPrefab) {
            ink::Object* o = engine().Instantiate(*skinItemPrefab, content ? &content->transform() : &transform());
            item = o->GetComponent<SkinItem>();
            if (!item) {
                engine().log.Error("SkinScreen: the cell template \"" + skinItemPrefab.path + "\" has no SkinItem");
                engine().Destroy(o);
                return;
            }
        }
        if (!item) return;
        // Cells keep the grid's order however the pool hands them back.
        item->transform().SetSiblingIndex(id);
        item->object().SetActive(true);
        item->Show(id, this);
        skinItems.push_back(item);
    }
}

void SkinScreen::OnDisable() {
    // A skin bought while the screen closes is already in the record; the character
    // puts it on now instead of when the screen would have shown it.
    if (pending_ > 0) {
        pending_ = 0;
        DataManager* d = DataManager::Instance();
        if (d && d->userData)
            if (GameplayManager* g = GameplayManager::Instance())
                if (MapSpawner* m = g->mapSpawner()) m->SpawnSkin(d->userData->CurrentSkinId);
    }
    for (auto& cell : skinItems) {
        if (!cell) continue;
        ObjectPool::Set<SkinItem>(cell.get());
        cell->object().SetActive(false);
    }
    skinItems.clear();
}

void SkinScreen::Refesh() {
    ShowPreview();
    for (auto& cell : skinItems)
        if (cell) cell->Refesh();
}

void SkinScreen::OnClick_Back() {
    if (GuiManager* g = GuiManager::Instance()) g->OnStartGame();
}

bool SkinScreen::CanStartUnlock() const {
    DataManager* d = DataManager::Instance();
    return d && d->userData && !d->userData->CanUnlockSkinIds.empty();
}

void SkinScreen::OnClick_Buy() {
    DataManager* d = DataManager::Instance();
    if (!CanStartUnlock() || d->userData->Gold < price) return;
    StartUnlock(price);
}

void SkinScreen::OnClick_AdsBuy() {
    if (CanStartUnlock()) StartUnlock(0);
}

void SkinScreen::StartUnlock(int cost) {
    // The gold, the skin and the lists change in one write at the press, whatever the
    // screen shows afterwards: going away mid-animation keeps a whole purchase.
    int id = DrawUnlock();
    DataManager* d = DataManager::Instance();
    if (id < 0 || !d || !d->PurchaseSkin(id, cost)) return;
    lastUnlocked_ = id;
    ++pending_;
    if (StartRoutine(ie_random())) return;
    // No routine on a hidden screen: the new skin shows at once.
    --pending_;
    Refesh();
}

ink::Routine SkinScreen::ie_random() {
    co_await ink::WaitSeconds(0.15f);
    if (pending_ <= 0) co_return;
    --pending_;
    Refesh();
}

int SkinScreen::DrawUnlock() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData) return -1;
    auto& list = d->userData->CanUnlockSkinIds;
    int n = int(list.size());
    if (n == 0) return -1;
    // The last entry is drawn only when it is the only one left.
    return list[size_t(engine().random.Range(0, n - 1))];
}

}  // namespace inkway
