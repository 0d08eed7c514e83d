// The character's item and skin holder: the renderers a skin recolours, and the
// box disguise that swaps the character's body for a cardboard box.
#pragma once
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/scene/weak.h"
#include "game/core/config.h"

namespace inkway {

class ItemsManager : public ink::Component {
    INK_COMPONENT(ItemsManager, ink::Component)
public:
    ink::Weak<ink::Object> currentSkill;
    std::vector<ink::Weak<ink::Object>> playerSkin;
    ink::Weak<ink::Object> boxSkin;
    std::vector<ink::Weak<ink::SkinnedMeshRenderer>> bodySkinned;
    ink::Weak<ink::SkinnedMeshRenderer> headSkinned;
    // Where a skin's accessory goes (the head), and the hair it may hide.
    ink::Weak<ink::Object> accessoryParent;
    std::vector<ink::Weak<ink::Object>> hair;

    static void Describe(auto& t) {
        t.field("currentSkill", &ItemsManager::currentSkill);
        t.field("playerSkin", &ItemsManager::playerSkin);
        t.field("boxSkin", &ItemsManager::boxSkin);
        t.field("bodySkinned", &ItemsManager::bodySkinned);
        t.field("headSkinned", &ItemsManager::headSkinned);
        t.method("EquipSkill", &ItemsManager::EquipSkill);
        t.method("swapSkin", &ItemsManager::swapSkin);
        t.field("accessoryParent", &ItemsManager::accessoryParent);
        t.field("hair", &ItemsManager::hair);
    }

    void Start() override;
    void OnDisable() override;

    void ChangeSkin(const ItemAndSkill& itemData) { SetSkinMaterials(itemData.bodyMAT.ptr, itemData.headMAT.ptr); }
    // Every body renderer gets `bodyMAT`, the head renderer `headMAT`; a missing
    // material leaves that part as it is.
    void SetSkinMaterials(const std::shared_ptr<ink::Material>& bodyMAT, const std::shared_ptr<ink::Material>& headMAT);
    // Id 3 (the box item) toggles the disguise; other ids are someone else's.
    void EquipSkill(int triggerID);
    void swapSkin();
    bool inBox() const;
    // Replaces the worn accessory with a copy of `accessory` (none: takes it off) and
    // shows or hides the hair; answers the new accessory object or null.
    ink::Object* SetAccessory(const ink::Template* accessory, bool hideHair);
    ink::Object* accessory() const { return accessory_.get(); }

private:
    ink::Weak<ink::Object> accessory_;
};

}  // namespace inkway
