// A skin or skill pickup: a skin record recolours the character that takes it; a
// skill record only disappears.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/core/config.h"

namespace inkway {

class PickableItems : public ink::Component {
    INK_COMPONENT(PickableItems, ink::Component)
public:
    ink::AssetRef<ItemAndSkill> itemsData;

    static void Describe(auto& t) { t.field("itemsData", &PickableItems::itemsData); }

    void OnTriggerEnter(ink::Collider& other) override;
    std::string Validate() const override { return itemsData ? "" : "itemsData: an item record is needed"; }
};

}  // namespace inkway
