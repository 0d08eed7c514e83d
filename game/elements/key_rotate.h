// A key on the map: spins until the character takes it; the character then holds
// the key, and a carried copy (the stack item) may appear for its stack.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace inkway {

class KeyRotate : public ink::Component {
    INK_COMPONENT(KeyRotate, ink::Component)
public:
    ink::AssetRef<ink::Template> stackItem;  // may be empty

    static void Describe(auto& t) { t.field("stackItem", &KeyRotate::stackItem); }

    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
