// Sits on a guard's weapon: splashes blood where it touches the character. The blow
// itself is decided by the cones, not by this contact.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class Character;

class EnemyWeapon : public ink::Component {
    INK_COMPONENT(EnemyWeapon, ink::Component)
public:
    ink::Weak<Character> character;  // the "Player"'s Character, found when created

    void Awake() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
