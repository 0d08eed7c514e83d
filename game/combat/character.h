// The player character's central component: its state variables and health, and the
// one place where the effects of a state change are applied.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/combat/character_states.h"
#include "game/core/config.h"

namespace inkway {

class Character : public ink::Component {
    INK_COMPONENT(Character, ink::Component)
public:
    bool hasKey = false;
    bool Alive = true;
    ink::AssetRef<CharacterData> characterData;
    ink::AssetRef<ink::Material> shockedMAT;
    GameState gameState = GameState::NotStart;
    PlayerState playerState = PlayerState::Idle;
    AttackState attackState = AttackState::None;
    LevelState levelState = LevelState::NotPass;
    float currentHealth = 0;
    float maxHealth = 0;
    float waitTime = 1;

    static void Describe(auto& t) {
        t.field("characterData", &Character::characterData);
        t.field("shockedMAT", &Character::shockedMAT);
        t.field("waitTime", &Character::waitTime);
        t.method("ChangePlayerState", &Character::ChangePlayerState);
    }

    void Awake() override;
    void Start() override;
    void ChangePlayerState();
};

}  // namespace inkway
