// A pile that grows from the bottom: each arriving item (tagged "Item") slides in at
// the stack position and lifts the ones already there by its own height.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class ItemStack : public ink::Component {
    INK_COMPONENT(ItemStack, ink::Component)
public:
    ink::Weak<ink::Object> parentPickup;   // the first item; empty until one arrives
    ink::Weak<ink::Object> stackPosition;  // where new items enter

    static void Describe(auto& t) {
        t.field("parentPickup", &ItemStack::parentPickup);
        t.field("stackPosition", &ItemStack::stackPosition);
    }

    void OnTriggerEnter(ink::Collider& other) override;
    // Puts `item` into the stack (what an arriving item's collider does).
    void Add(ink::Object& item);
};

}  // namespace inkway
