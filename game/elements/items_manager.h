// The character's item and skin holder: the renderers a skin recolours.
#pragma once
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class ItemsManager : public ink::Component {
    INK_COMPONENT(ItemsManager, ink::Component)
public:
    ink::Weak<ink::Object> currentSkill;
    std::vector<ink::Weak<ink::Object>> playerSkin;
    ink::Weak<ink::Object> boxSkin;
    std::vector<ink::Weak<ink::SkinnedMeshRenderer>> bodySkinned;
    ink::Weak<ink::SkinnedMeshRenderer> headSkinned;

    static void Describe(auto& t) {
        t.field("currentSkill", &ItemsManager::currentSkill);
        t.field("playerSkin", &ItemsManager::playerSkin);
        t.field("boxSkin", &ItemsManager::boxSkin);
        t.field("bodySkinned", &ItemsManager::bodySkinned);
        t.field("headSkinned", &ItemsManager::headSkinned);
    }

    // Every body renderer gets `bodyMAT`, the head renderer `headMAT`; a missing
    // material leaves that part as it is.
    void SetSkinMaterials(const std::shared_ptr<ink::Material>& bodyMAT, const std::shared_ptr<ink::Material>& headMAT);
};

}  // namespace inkway
