// The player character's central component: its state variables and health, and the
// one place where the effects of a state change are applied (ChangePlayerState).
// Whoever decides the character's fate sets playerState, then calls ChangePlayerState.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/combat/character_states.h"
#include "game/core/config.h"

namespace ink {
class Animator;
class CapsuleCollider;
}  // namespace ink

namespace inkway {

class AnimatorController;
class CharacterEffect;
class Enemy;
class FieldOfViewPlayer;
class ItemsManager;
class PathMover;
class Pooler;

class Character : public ink::Component {
    INK_COMPONENT(Character, ink::Component)
public:
    bool hasKey = false;
    bool Alive = true;

private:
    ink::Weak<ink::Animator> animator;
    ink::Weak<Pooler> bulletPool;
    ink::Weak<Enemy> targetEnemy;  // carried; nothing uses it

public:
    ink::AssetRef<CharacterData> characterData;
    ink::AssetRef<ink::Material> shockedMAT;  // carried; nothing uses it
    ink::Weak<ItemsManager> itemsManager;
    GameState gameState = GameState::NotStart;
    PlayerState playerState = PlayerState::Idle;
    AttackState attackState = AttackState::None;
    LevelState levelState = LevelState::NotPass;
    std::vector<ink::Weak<ink::SkinnedMeshRenderer>> skinmeshs;
    ink::Weak<ink::Object> bulletDirection;  // muzzle for Shoot
    float currentHealth = 0;
    float maxHealth = 0;
    float waitTime = 1;

    static void Describe(auto& t) {
        t.field("characterData", &Character::characterData);
        t.field("shockedMAT", &Character::shockedMAT);
        t.field("bulletDirection", &Character::bulletDirection);
        t.field("waitTime", &Character::waitTime);
        t.method("ChangePlayerState", &Character::ChangePlayerState);
        t.method("fromAttackToRun", &Character::fromAttackToRun);
        t.method("performShoot", &Character::performShoot);
        t.method("Shoot", &Character::Shoot);
        t.method("GetDamage", &Character::GetDamage);
    }

    // Companions found when the component is created.
    PathMover* pathMover() const { return pathMover_.get(); }
    // The character's own vision cone (a PlayerVision), on the same object.
    FieldOfViewPlayer* FOVP() const { return FOVP_.get(); }
    ink::CapsuleCollider* playerCollider() const { return playerCollider_.get(); }
    AnimatorController* animatorController() const { return animatorController_.get(); }
    CharacterEffect* characterEffect() const { return characterEffect_.get(); }
    ink::Animator* animatorComponent() const { return animator.get(); }

    void Awake() override;
    void Start() override;

    // Applies the effects of the current playerState; no memory of the previous one.
    void ChangePlayerState();
    void TakeDamage(float amount);
    void GetDamage(int id);
    // A guard's capture: stops walking for good and is pulled to the attack spot.
    void CharacterInTarget(ink::Vec3 position, ink::Vec3 direction);
    void SpawnPopupObj(int spawnTime, float seconds, ink::Object* keyObj, ink::Vec3 triggerPos);
    void startWaiting(float seconds);
    void fromAttackToRun();
    void performShoot();
    void Shoot();

private:
    void StopCharacter();
    void SetSkinRenderers(bool on);
    ink::Routine PopupRoutine(int spawnTime, float seconds, ink::Weak<ink::Object> keyObj, ink::Vec3 triggerPos);
    ink::Routine WaitingRoutine(float seconds);

    ink::Weak<PathMover> pathMover_;
    ink::Weak<FieldOfViewPlayer> FOVP_;
    ink::Weak<ink::CapsuleCollider> playerCollider_;
    ink::Weak<AnimatorController> animatorController_;
    ink::Weak<CharacterEffect> characterEffect_;
    float currentTime = 0;
    bool shot = false;
};

}  // namespace inkway
