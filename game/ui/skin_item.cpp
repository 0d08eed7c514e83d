/*
 * Turns a skin id into what one grid cell shows, and handles the touch that wears it. Show reads
 * the player's lists afresh through LookOf and sets the marks from the answer; Refesh repeats that
 * for the same skin. A touch stores the new choice and then refreshes the whole screen, so the
 * cell worn before loses its mark as well.
 */
#include "game/ui/skin_item.h"

#include "engine/core/engine.h"
#include "game/core/data_manager.h"
#include "game/core/utils.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"
#include "game/ui/skin_screen.h"

namespace inkway {

INK_REGISTER(SkinItem)

namespace {
void SetActive(const ink::Weak<ink::Object>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Without player data the answer is Hidden, the same as for an id found in neither list.
SkinItem::Look SkinItem::LookOf(int id) {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData) return Look::Hidden;
    // A skin in both lists counts as owned.
    if (d->IsUnlockedSkinId(id)) return id == d->userData->CurrentSkinId ? Look::Worn : Look::Owned;
    if (d->IsCanUnlockSkinId(id)) return Look::Locked;
    return Look::Hidden;
}

void SkinItem::Show(int id, SkinScreen* _skinScreen) {
    this_id = id;
    SetPicked(false);
    skinScreen = _skinScreen;
    look_ = LookOf(id);
    if (look_ == Look::Hidden) {
        SetActive(unlocked, false);
        if (btn) btn->raycastTarget = false;
        return;
    }
    SetActive(unlocked, true);
    if (btn) btn->raycastTarget = true;
    SetActive(selected, look_ == Look::Worn);
    SetActive(unselected, look_ != Look::Worn);
    SetActive(videolock, look_ == Look::Locked);
    DataManager* d = DataManager::Instance();
    if (ink::Image* img = icon.get()) {
        const auto& skins = d->config().mainCharacters;
        // A skin id without a configured look keeps the cell's authored picture.
        if (id >= 0 && size_t(id) < skins.size()) util::Utils::FixedScale(*img, skins[size_t(id)].icon, iconSize);
        // Full opacity is written back too, because the same cell is shown again once its skin is
        // unlocked.
        img->color.a = look_ == Look::Locked ? 0.5f : 1.0f;
    }
    // The map gets its skin from here: OnClick_Btn only stores the id and relies on the refresh to
    // reach this call.
    if (look_ == Look::Worn)
        if (GameplayManager* g = GameplayManager::Instance())
            if (MapSpawner* m = g->mapSpawner()) m->SpawnSkin(id);
}

void SkinItem::Refesh() { Show(this_id, skinScreen.get()); }

void SkinItem::SetPicked(bool on) {
    if (pickMark && pickMark->activeSelf() != on) pickMark->SetActive(on);
}

void SkinItem::OnClick_Btn() {
    // The shop's pick is landing: the grid waits for it.
    if (SkinScreen* s = skinScreen.get(); s && s->picking() >= 0) return;
    DataManager* d = DataManager::Instance();
    if (d && d->userData && !d->IsCanUnlockSkinId(this_id)) {
        d->userData->CurrentSkinId = this_id;
        d->SaveUserData();
    }
    if (SkinScreen* s = skinScreen.get()) s->Refesh();
}

}  // namespace inkway
