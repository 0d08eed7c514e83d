#include "game/ui/skin_screen.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/core/data_manager.h"
#include "game/core/object_pool.h"
#include "game/core/utils.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/ui_button.h"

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
    // A pick still running when the screen closes: the skin is already the player's.
    if (picking_ >= 0) {
        StopRoutine(pick_);
        Reveal();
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

namespace {

// "{0}" and "{1}" in a designer's text stand for the numbers.
std::string Fill2(std::string text, int a, int b = 0) {
    for (auto [key, v] : {std::pair{"{0}", a}, std::pair{"{1}", b}})
        if (size_t at = text.find(key); at != std::string::npos) text.replace(at, 3, std::to_string(v));
    return text;
}

void ShowReason(const ink::Weak<ink::Text>& label, const std::string& why) {
    ink::Text* t = label.get();
    if (!t) return;
    if (t->text != why) t->text = why;
    if (t->object().activeSelf() != !why.empty()) t->object().SetActive(!why.empty());
}

// Dimmed and deaf to touches while it cannot unlock.
void ShowButton(const ink::Weak<ink::Object>& button, bool live) {
    ink::Object* o = button.get();
    if (!o) return;
    if (auto* b = o->GetComponent<UIButton>()) {
        if (b->interactable != live) b->OnSetButtonColor(live);
    } else if (auto* plain = o->GetComponent<ink::Button>()) {
        plain->interactable = live;
    }
}

}  // namespace

std::string SkinScreen::BuyBlocked() const {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData || d->userData->CanUnlockSkinIds.empty()) return allOwnedText;
    if (d->userData->Gold < price) return noGoldText;
    return {};
}

std::string SkinScreen::FreeBlocked() const {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData || d->userData->CanUnlockSkinIds.empty()) return allOwnedText;
    int wins = std::max(0, d->userData->freeSkinWins);
    if (wins < winsPerFreeSkin) return Fill2(freeReasonText, winsPerFreeSkin - wins);
    return {};
}

void SkinScreen::ShowButtons() {
    DataManager* d = DataManager::Instance();
    std::string buy = BuyBlocked(), free = FreeBlocked();
    ShowReason(buyReason, buy);
    ShowReason(freeReason, free);
    // While a pick runs, both buttons rest (dimmed) until it has landed.
    ShowButton(buyButton, buy.empty() && picking_ < 0);
    ShowButton(freeButton, free.empty() && picking_ < 0);
    if (ink::Text* label = freeLabel.get()) {
        int wins = d && d->userData ? std::max(0, d->userData->freeSkinWins) : 0;
        std::string text = free.empty() || free == allOwnedText
                               ? freeReadyText
                               : Fill2(freeProgressText, std::min(wins, winsPerFreeSkin), winsPerFreeSkin);
        if (label->text != text) label->text = text;
    }
}

void SkinScreen::Update() { ShowButtons(); }

void SkinScreen::OnClick_Buy() {
    DataManager* d = DataManager::Instance();
    if (picking_ >= 0 || !BuyBlocked().empty()) return;
    // The gold, the skin and the lists change in one write at the press; the pick only
    // shows it.
    int id = DrawUnlock();
    if (id < 0 || !d->PurchaseSkin(id, price)) return;
    StartPick(id);
}

void SkinScreen::OnClick_AdsBuy() {
    DataManager* d = DataManager::Instance();
    if (picking_ >= 0 || !FreeBlocked().empty()) return;
    int id = DrawUnlock();
    {
        // The wins it used go in the same write as the skin.
        DataManager::SaveBatch batch(*d);
        if (id < 0 || !d->PurchaseSkin(id, 0)) return;
        d->userData->freeSkinWins = std::max(0, d->userData->freeSkinWins - winsPerFreeSkin);
    }
    StartPick(id);
}

void SkinScreen::StartPick(int id) {
    if (id < 0) return;
    lastUnlocked_ = id;
    picking_ = id;
    pick_ = StartRoutine(ie_random(id));
    // No routine on a hidden screen: the skin shows at once.
    if (!pick_) Reveal();
}

// The pick hops over the cells that were locked, slowing down, and stops on the skin
// drawn; with reduced motion it marks that cell at once and holds it a moment.
ink::Routine SkinScreen::ie_random(int id) {
    std::vector<SkinItem*> cells;
    SkinItem* target = nullptr;
    for (auto& c : skinItems)
        if (SkinItem* cell = c.get(); cell && cell->look() == SkinItem::Look::Locked) {
            cells.push_back(cell);
            if (cell->this_id == id) target = cell;
        }
    DataManager* d = DataManager::Instance();
    bool still = d && d->IsReducedMotionOn();
    if (target && !still && cells.size() > 1) {
        // Twelve hops, each longer than the one before, adding up to pickSeconds; the
        // walk starts where its last hop lands on the target.
        constexpr int kHops = 12;
        size_t targetAt = size_t(std::find(cells.begin(), cells.end(), target) - cells.begin());
        size_t at = (targetAt + cells.size() * kHops - (kHops - 1)) % cells.size();
        float weights = 0;
        for (int k = 0; k < kHops; ++k) weights += 1 + 0.25f * float(k * k) / kHops;
        for (int k = 0; k < kHops; ++k) {
            for (SkinItem* c : cells) c->SetPicked(c == cells[at]);
            co_await ink::WaitSeconds(pickSeconds * (1 + 0.25f * float(k * k) / kHops) / weights);
            if (k + 1 < kHops) at = (at + 1) % cells.size();
        }
    }
    if (target) target->SetPicked(true);
    co_await ink::WaitSeconds(still ? 0.5f : 0.35f);
    Reveal();
}

void SkinScreen::Reveal() {
    if (picking_ < 0) return;
    picking_ = -1;
    for (auto& c : skinItems)
        if (c) c->SetPicked(false);
    Refesh();
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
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
