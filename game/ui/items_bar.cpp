#include "game/level/running_level.h"
#include "game/ui/items_bar.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tween.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/elements/box_pickup.h"
#include "game/elements/frozen_bomb.h"
#include "game/elements/item_count.h"
#include "game/elements/items_manager.h"
#include "game/elements/laser.h"
#include "game/elements/obstacles.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(ItemsBar)

namespace {

constexpr int kBomb = 0, kFreeze = 1, kTrapBreaker = 2, kBox = 4;
// The trap breaker raises what a master switch raises: every laser, laser wall and
// moving obstacle of the map switches off.
constexpr int kAllTrapsOff = 0;

// The guards of the running map that can still be acted on: on the map, not yet in a
// fight and not already switched off.
std::vector<Enemy*> GuardsLeft(ink::Engine& e) {
    std::vector<Enemy*> out;
    MapElement* m = RunningMap(e);
    if (!m) return out;
    for (Enemy* g : m->object().GetComponentsInChildren<Enemy>()) {
        ink::CapsuleCollider* body = g->bodyCollider();
        if (g->Alive() && (!body || body->enabled())) out.push_back(g);
    }
    return out;
}

// Gone as a guard that walked into a bomb is gone.
void BlowUp(Enemy& guard) {
    ink::Vec3 at = guard.transform().position();
    guard.object().SetActive(false);
    if (auto* fx = EffectManager::Instance()) fx->SpawnBombExplosionEffect(at);
}

}  // namespace

void ItemsBar::OnEnable() { Refresh(); }

bool ItemsBar::DrawingOpen() const {
    if (!creator_)
        if (MapElement* m = RunningMap(engine())) creator_ = m->pathCreator();
    return creator_ && creator_->canCall;
}

void ItemsBar::Update() {
    // Out of the way once the path is taken: the items act on the drawing only.
    bool open = DrawingOpen();
    if (open == shown_) return;
    shown_ = open;
    if (ink::CanvasGroup* g = group.get()) {
        g->interactable = open;
        g->blocksRaycasts = open;
        engine().tweens().Kill(g);
        ink::TweenAlpha(engine().tweens(), *g, open ? 1.0f : 0.0f, fadeSeconds);
    }
    if (open) Refresh();
}

bool ItemsBar::used(int itemID) const { return std::find(used_.begin(), used_.end(), itemID) != used_.end(); }

bool ItemsBar::HasTarget(int itemID) const {
    MapElement* m = RunningMap(engine());
    if (!m) return false;
    ink::Object& map = m->object();
    switch (itemID) {
        case kBomb:
        case kFreeze: return !GuardsLeft(engine()).empty();
        case kTrapBreaker:
            return !map.GetComponentsInChildren<Laser>().empty() || !map.GetComponentsInChildren<LaserWall>().empty() ||
                   !map.GetComponentsInChildren<Obstacles>().empty();
        case kBox: {
            Character* c = RunningPlayer(engine());
            ItemsManager* items = c ? c->itemsManager.get() : nullptr;
            // A box on the way would take the disguise off again when picked up.
            return items && !items->inBox() && map.GetComponentsInChildren<BoxPickup>().empty();
        }
        default: return false;
    }
}

bool ItemsBar::Usable(int itemID) const {
    DataManager* d = DataManager::Instance();
    const int* n = d && d->userData ? ItemCounter(*d->userData, itemID) : nullptr;
    return n && *n > 0 && itemID != 3 && !used(itemID) && DrawingOpen() && HasTarget(itemID);
}

bool ItemsBar::Use(int itemID) {
    if (!Usable(itemID)) return false;
    DataManager* d = DataManager::Instance();
    // One write: the counter goes down before the item acts, so a quit in between loses
    // the item rather than keeping it.
    *ItemCounter(*d->userData, itemID) -= 1;
    d->SaveUserData();
    used_.push_back(itemID);
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    Act(itemID);
    Refresh();
    return true;
}

void ItemsBar::Act(int itemID) {
    switch (itemID) {
        case kBomb: {
            Character* c = RunningPlayer(engine());
            ink::Vec3 from = c ? c->transform().position() : ink::Vec3{};
            Enemy* nearest = nullptr;
            float best = 0;
            for (Enemy* g : GuardsLeft(engine())) {
                float d = (g->transform().position() - from).SqrMagnitude();
                if (!nearest || d < best) nearest = g, best = d;
            }
            if (nearest) BlowUp(*nearest);
            break;
        }
        case kFreeze:
            // The frozen bomb's burst at each guard: its ice blast freezes the guard on
            // the next physics step, as a kicked frozen bomb's does.
            for (Enemy* g : GuardsLeft(engine())) FrozenBomb::Burst(g->transform().position());
            break;
        case kTrapBreaker: EventManager::DisableObstacleEvent(kAllTrapsOff); break;
        case kBox: EventManager::DisableObstacleEvent(BoxPickup::kBoxDisguise); break;
        default: break;
    }
}

int ItemsBar::SlotItem(const Slot& s) const {
    ink::Button* b = s.button.get();
    ItemCount* count = b ? b->object().GetComponentInChildren<ItemCount>(true) : nullptr;
    return count ? count->itemID : -1;
}

void ItemsBar::Refresh() {
    for (const Slot& s : slots) {
        int id = SlotItem(s);
        bool usable = Usable(id);
        if (ink::Button* b = s.button.get()) {
            b->interactable = usable;
            if (ItemCount* count = b->object().GetComponentInChildren<ItemCount>(true)) {
                count->setItemNums(0);
                // Owned but of no use here: the picture stays lit by ItemCount, so fade it.
                if (ink::Image* icon = count->itemImg.get()) icon->color = usable ? ink::Color::White() : iconDim;
            }
        }
        if (ink::Image* back = s.back.get()) back->color = usable ? readyColor : dimColor;
        if (ink::Object* mark = s.usedMark.get()) mark->SetActive(used(id));
    }
}

}  // namespace inkway
