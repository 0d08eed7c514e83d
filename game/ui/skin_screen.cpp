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
    // A purchase still drawing its skin when the screen closes lands now: the gold
    // is already spent.
    if (pending_ > 0) {
        while (pending_ > 0) {
            --pending_;
            UnlockRandom();
        }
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
    return d && d->userData && int(d->userData->CanUnlockSkinIds.size()) > pending_;
}

void SkinScreen::OnClick_Buy() {
    DataManager* d = DataManager::Instance();
    if (!CanStartUnlock() || d->userData->Gold < price) return;
    d->AddGold(-price);
    StartUnlock();
}

void SkinScreen::OnClick_AdsBuy() {
    if (CanStartUnlock()) StartUnlock();
}

void SkinScreen::StartUnlock() {
    ++pending_;
    if (StartRoutine(ie_random())) return;
    // No routine on a hidden screen: the unlock lands at once.
    --pending_;
    UnlockRandom();
    Refesh();
}

ink::Routine SkinScreen::ie_random() {
    co_await ink::WaitSeconds(0.15f);
    if (pending_ <= 0) co_return;
    --pending_;
    UnlockRandom();
    Refesh();
}

void SkinScreen::UnlockRandom() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData) return;
    auto& list = d->userData->CanUnlockSkinIds;
    int n = int(list.size());
    if (n == 0) return;
    // The last entry is drawn only when it is the only one left.
    int draw = engine().random.Range(0, n - 1);
    d->UnlockSkinId(list[size_t(draw)], true);
    d->SaveUserData();
}

}  // namespace inkway
