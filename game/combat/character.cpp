#include "game/combat/character.h"

namespace inkway {

INK_REGISTER(Character)

void Character::Awake() {
    hasKey = false;
    Alive = true;
}

void Character::Start() {
    float health = characterData ? characterData->health : 1;
    currentHealth = maxHealth = health;
    playerState = PlayerState::Idle;
    ChangePlayerState();
    object().SetActive(true);
}

void Character::ChangePlayerState() {}

}  // namespace inkway
