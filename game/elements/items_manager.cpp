#include "game/elements/items_manager.h"

namespace inkway {

INK_REGISTER(ItemsManager)

void ItemsManager::SetSkinMaterials(const std::shared_ptr<ink::Material>& bodyMAT,
                                    const std::shared_ptr<ink::Material>& headMAT) {
    if (bodyMAT)
        for (auto& r : bodySkinned)
            if (r) r->SetSharedMaterial(bodyMAT);
    if (headMAT && headSkinned) headSkinned->SetSharedMaterial(headMAT);
}

}  // namespace inkway
