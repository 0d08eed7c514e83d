/*
 * Changes the character's look in three ways: materials on the body and head, a swap between body
 * parts and box, and a worn accessory. The DisableObstacles event brings a trigger id to
 * EquipSkill, which for the box id hides the current skill, changes the layer and calls swapSkin.
 * Scene references are tested before use, so an absent part is skipped.
 */
#include "game/elements/items_manager.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/box_pickup.h"

namespace inkway {

INK_REGISTER(ItemsManager)

void ItemsManager::Start() { EventManager::DisableObstacles.Subscribe(this, &ItemsManager::EquipSkill); }
void ItemsManager::OnDisable() { EventManager::DisableObstacles.Unsubscribe(this, &ItemsManager::EquipSkill); }

void ItemsManager::SetSkinMaterials(const std::shared_ptr<ink::Material>& bodyMAT,
                                    const std::shared_ptr<ink::Material>& headMAT) {
    if (bodyMAT)
        for (auto& r : bodySkinned)
            if (r) r->SetSharedMaterial(bodyMAT);
    if (headMAT && headSkinned) headSkinned->SetSharedMaterial(headMAT);
}

void ItemsManager::EquipSkill(int triggerID) {
    if (triggerID != BoxPickup::kBoxDisguise) return;
    if (auto* skill = currentSkill.get()) skill->SetActive(false);
    // Off the ray-cast layer, the guards' cones no longer see the character.
    int ignore = engine().NameToLayer("Ignore Raycast");
    // A negative layer index is not stored; the object then keeps its old layer.
    if (ignore >= 0) object().layer = ignore;
    swapSkin();
}

void ItemsManager::swapSkin() {
    ink::Object* box = boxSkin.get();
    for (auto& part : playerSkin) {
        ink::Object* o = part.get();
        if (!o) continue;
        // The box takes the flag the part had before its flip: a shown body becomes hidden and the
        // box shown, and a second call reverses both. With several parts, the last live one
        // decides the box.
        bool wasShown = o->activeSelf();
        o->SetActive(!wasShown);
        if (box) box->SetActive(wasShown);
    }
}

bool ItemsManager::inBox() const { return boxSkin && boxSkin->activeSelf(); }

ink::Object* ItemsManager::SetAccessory(const ink::Template* accessory, bool hideHair) {
    if (ink::Object* old = accessory_.get()) engine().Destroy(old);
    // Emptied at once, so accessory() answers null when no replacement follows.
    accessory_.reset();
    for (auto& h : hair)
        if (h) h->SetActive(!hideHair);
    if (!accessory) return nullptr;
    // Without an accessoryParent the copy hangs from this component's own transform.
    ink::Transform* parent = accessoryParent ? &accessoryParent->transform() : &transform();
    ink::Object* o = engine().Instantiate(*accessory, parent);
    accessory_ = o;
    return o;
}

}  // namespace inkway
