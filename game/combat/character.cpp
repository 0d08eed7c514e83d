/*
 * Gathers the character's companions in Awake, sets the health in Start, and turns playerState
 * into its consequences: movement, collider, sound, animation and the endgame request. TakeDamage
 * sets the fatal state and applies it itself. Companions are held weakly and tested at each use,
 * so a character lacking one skips that part and carries on. Waits and pop-ups run as routines,
 * while shooting keeps its own timer that advances only when performShoot is called.
 */
#include "game/combat/character.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/combat/animator_controller.h"
#include "game/combat/character_effect.h"
#include "game/core/event_manager.h"
#include "game/core/pooler.h"
#include "game/elements/items_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"
#include "game/level/map_spawner.h"
#include "game/movement/path_mover.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/core/screen_requests.h"
#include "game/vision/field_of_view_player.h"

namespace inkway {

INK_REGISTER(Character)

namespace {

// Patrols are switched for the whole running map by one flag; with no running map the call does
// nothing.
void SetEnemyMovement(ink::Engine& e, bool on) {
    if (MapElement* map = RunningMap(e)) map->EnemyMovement = on;
}

// With no current screen receiver the request is dropped, and the rest of the state change still
// takes place.
void RequestEndgame(bool win) {
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->OnEndgame(win);
}

template <class F>
void WithEffects(F&& f) {
    if (EffectManager* fx = EffectManager::Instance()) f(*fx);
}

}  // namespace

void Character::Awake() {
    hasKey = false;
    Alive = true;
    ink::Object& self = object();
    pathMover_ = self.GetComponent<PathMover>();
    // Cleared first, so that running Awake again would not list the renderers twice.
    skinmeshs.clear();
    for (auto* r : self.GetComponentsInChildren<ink::SkinnedMeshRenderer>(true)) skinmeshs.emplace_back(r);
    playerCollider_ = self.GetComponent<ink::CapsuleCollider>();
    animator = self.GetComponentInChildren<ink::Animator>(true);
    FOVP_ = self.GetComponent<FieldOfViewPlayer>();
    itemsManager = self.GetComponent<ItemsManager>();
    bulletPool = self.GetComponentInChildren<Pooler>(true);
    animatorController_ = self.GetComponent<AnimatorController>();
    characterEffect_ = self.GetComponentInChildren<CharacterEffect>(true);
}

void Character::Start() {
    // Without character data the health is 1, so one hit of 1 is fatal.
    float health = characterData ? characterData->health : 1;
    currentHealth = maxHealth = health;
    playerState = PlayerState::Idle;
    ChangePlayerState();
    object().SetActive(true);
    SetSkinRenderers(true);
}

void Character::SetSkinRenderers(bool on) {
    for (auto& r : skinmeshs)
        if (r) r->SetEnabled(on);
}

// Clearing the path matters as well as canMove: when WaitingRoutine or fromAttackToRun later sets
// canMove again, no old points are left to walk.
void Character::StopCharacter() {
    if (auto* c = playerCollider()) c->SetEnabled(false);
    if (PathMover* m = pathMover()) {
        m->canMove = false;
        m->pathPoints.clear();
    }
    SetEnemyMovement(engine(), false);
}

// Each call runs the whole branch again: calling it twice in Die, Win, Lose or Shock asks for the
// endgame twice.
void Character::ChangePlayerState() {
    switch (playerState) {
        case PlayerState::Idle:
            object().SetActive(true);
            SetSkinRenderers(true);
            WithEffects([](EffectManager& fx) { fx.StopMoveSound(); });
            break;
        case PlayerState::Run: {
            // The follower keeps deciding Run while points stay queued behind a stop (a
            // laser's shock, a capture): footsteps only while the character can walk.
            PathMover* m = pathMover();
            bool walking = Alive && m && m->canMove;
            WithEffects([walking](EffectManager& fx) { walking ? fx.PlayMoveSound() : fx.StopMoveSound(); });
            break;
        }
        case PlayerState::Die:
            SetSkinRenderers(false);
            StopCharacter();
            WithEffects([](EffectManager& fx) { fx.StopMoveSound(); });
            RequestEndgame(false);
            break;
        case PlayerState::Win:
            // The finish line has made the character a child of its seat.
            transform().SetLocalPosition({0, 0, 0});
            SetEnemyMovement(engine(), false);
            RequestEndgame(true);
            if (auto* a = animatorController()) a->SetEndgame(true);
            if (auto* c = playerCollider()) c->SetEnabled(false);
            EventManager::HideWallEvent();
            WithEffects([](EffectManager& fx) { fx.StopMoveSound(); });
            break;
        // Unlike Die, this keeps the body visible, so it is turned to a fixed direction before the
        // camera call.
        case PlayerState::Lose:
            StopCharacter();
            RequestEndgame(false);
            WithEffects([](EffectManager& fx) { fx.StopMoveSound(); });
            if (auto* a = animatorController()) a->SetEndgame(false);
            transform().SetRotation(ink::Quat::LookRotation(ink::Vec3::Back(), ink::Vec3::Up()));
            if (CameraManager* cam = CameraManager::Instance()) cam->faceCamera();
            break;
        // Does not go through StopCharacter: the path is kept and the map's enemy movement stays
        // as it was.
        case PlayerState::Shock: {
            SetSkinRenderers(false);
            if (PathMover* m = pathMover()) m->canMove = false;  // the points stay queued
            if (auto* c = playerCollider()) c->SetEnabled(false);
            ink::Vec3 at = transform().position();
            WithEffects([at](EffectManager& fx) {
                fx.SpawnMaleShockEffect(at);
                fx.PlayMaleHurtSound();
            });
            RequestEndgame(false);
            if (auto* a = animatorController()) a->OnDeath();
            WithEffects([](EffectManager& fx) { fx.StopMoveSound(); });
            break;
        }
        default:
            break;
    }
}

void Character::TakeDamage(float amount) {
    currentHealth -= amount;
    // Exactly 0 is fatal: from health 1, a hit of 0.5 leaves the character standing and a second
    // one enters Die.
    if (currentHealth <= 0) {
        if (PathMover* m = pathMover()) m->pathPoints.clear();
        playerState = PlayerState::Die;
        ChangePlayerState();
    }
}

// Only the animation side hears of this blow; health is lowered in TakeDamage.
void Character::GetDamage(int id) {
    if (auto* a = animatorController()) a->GetDamage(id);
}

void Character::CharacterInTarget(ink::Vec3 position, ink::Vec3 direction) {
    // With Alive false, a Run state applied during or after the pull stays silent even if canMove
    // is still true. The 0.2 s slide matches the guard's own pull time in Enemy.
    Alive = false;
    if (FieldOfViewPlayer* cone = FOVP()) cone->HideVision();
    if (PathMover* m = pathMover()) m->MoveTo(position, direction, 0.2f, {});
}

void Character::SpawnPopupObj(int spawnTime, float seconds, ink::Object* keyObj, ink::Vec3 triggerPos) {
    StartRoutine(PopupRoutine(spawnTime, seconds, keyObj, triggerPos));
}

// The key arrives as a weak pointer because the routine outlives the call that started it: a key
// destroyed between two copies is noticed, and the remaining turns only wait.
ink::Routine Character::PopupRoutine(int spawnTime, float seconds, ink::Weak<ink::Object> keyObj, ink::Vec3 triggerPos) {
    for (int i = 0; i < spawnTime; ++i) {
        if (keyObj) {
            ink::Object* copy = engine().Instantiate(*keyObj);
            // The callback runs after this loop has moved on, perhaps after the character is gone,
            // so it captures no `this`: just the target position, the engine and a weak pointer to
            // the copy.
            ink::Weak<ink::Object> weakCopy = copy;
            ink::Engine* e = &engine();
            engine().tweens().Jump(copy->transform(), triggerPos, 5, 1, 0.8f)->OnComplete([weakCopy, triggerPos, e] {
                WithEffects([triggerPos](EffectManager& fx) { fx.SpawnItemIntectEffect(triggerPos); });
                if (weakCopy) e->Destroy(weakCopy.get());
            });
        }
        // The wait follows every turn, the last included: 3 copies at 0.2 s start at about 0, 0.2
        // and 0.4 s, and the routine ends at about 0.6 s.
        co_await ink::WaitSeconds(seconds);
    }
}

// Handles only the end of a pause: the caller must already have stopped the character and the
// patrols.
void Character::startWaiting(float seconds) { StartRoutine(WaitingRoutine(seconds)); }

ink::Routine Character::WaitingRoutine(float seconds) {
    co_await ink::WaitSeconds(seconds);
    if (PathMover* m = pathMover()) m->canMove = true;
    SetEnemyMovement(engine(), true);
}

// Leaves playerState alone; it only lets the mover walk again and drops the animator's attack
// flag.
void Character::fromAttackToRun() {
    if (PathMover* m = pathMover()) m->canMove = true;
    if (auto* a = animatorComponent()) a->SetBool("IsAttack", false);
}

// Meant to be called every frame while shooting. With waitTime 1 and frames of 0.25 s, the first
// call fires, the fourth resets the timer and the fifth fires again. If the calls stop midway the
// timer keeps its value, so the rest of that wait comes first on resuming.
void Character::performShoot() {
    if (currentTime == 0) Shoot();
    if (shot && currentTime < waitTime) currentTime += engine().time.deltaTime;
    if (currentTime >= waitTime) currentTime = 0;
}

void Character::Shoot() {
    shot = true;
    WithEffects([](EffectManager& fx) { fx.SpawnFireBulletSound(); });
    Pooler* pool = bulletPool.get();
    ink::Object* bullet = pool ? pool->GetObject() : nullptr;
    // With no pool or no bullet to give, the sound has already played and `shot` is set, so the
    // full wait still passes before the next try.
    if (!bullet) return;
    // Without a muzzle the bullet keeps the pose it came with.
    if (bulletDirection) {
        bullet->transform().SetPosition(bulletDirection->transform().position());
        bullet->transform().SetRotation(bulletDirection->transform().rotation());
    }
    bullet->SetActive(true);
}

}  // namespace inkway
