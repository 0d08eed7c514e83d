/*
 * Gathers tagged items into one hierarchy: the first hangs from the stack position and later ones
 * hang from the first, so moving the first moves the whole pile.
 */
#include "game/elements/item_stack.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(ItemStack)
INKWAY_NO_ROLE(ItemStack, "carried items shown")

void ItemStack::OnTriggerEnter(ink::Collider& other) {
    if (other.object().CompareTag("Item")) Add(other.object());
}

void ItemStack::Add(ink::Object& item) {
    ink::Object* at = stackPosition.get();
    // Without the second test the first item, touching again, would be parented to itself.
    if (!at || &item == parentPickup.get()) return;
    ink::Object* first = parentPickup.get();
    if (!first) {
        parentPickup = &item;
        item.transform().SetPosition(at->transform().position());
        item.transform().SetParent(&at->transform(), true);
        return;
    }
    // The lift comes before the newcomer is parented, because a child would be carried up too.
    first->transform().Translate(ink::Vec3::Up() * item.transform().localScale().y);
    item.transform().SetPosition(at->transform().position());
    item.transform().SetParent(&first->transform(), true);
}

}  // namespace inkway
