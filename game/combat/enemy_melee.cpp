/*
 * Maps enemyState onto animator flags each frame and ends the guard on contact with tagged
 * objects. Start collects components from the guard's own object, and the other methods tolerate
 * the ones it does not find. Each death in OnTriggerEnter zeroes health and calls DecreaseEnemy;
 * the frozen one alone goes on in a routine that swaps the body for its pieces. Contacts do not
 * write enemyState or isAlive: here isAlive falls only when Update meets the Die state.
 */
#include "game/combat/enemy_melee.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(EnemyMelee)
INKWAY_ROLE(EnemyMelee, self) { return {ElementRole{ElementRole::Kind::Watcher, "melee guard"}}; }

namespace {

constexpr float kShatterDelay = 2;

// Runs `f` only when an EffectManager exists, so a death still completes when there is none.
template <class F>
void WithEffects(F&& f) {
    if (EffectManager* fx = EffectManager::Instance()) f(*fx);
}

}  // namespace

ink::Vec3 ContactPoint(const ink::Collider& other, ink::Vec3 from) {
    const ink::Collider* first = other.object().GetComponent<ink::Collider>();
    return first ? first->bounds().ClosestPoint(from) : from;
}

std::string EnemyMelee::Validate() const {
    if (std::string e = Guard::Validate(); !e.empty()) return e;
    // SetLook is called with 0 and 1, so two entries are required; an empty entry passes here and
    // SetLook skips it.
    if (materials.size() < 2) return "materials: needs the frozen look (0) and the shot look (1)";
    return {};
}

void EnemyMelee::Awake() { TakeReach(); }

void EnemyMelee::Start() {
    ink::Object& self = object();
    renderer = self.GetComponentInChildren<ink::SkinnedMeshRenderer>(true);
    isAlive = true;
    character = engine().FindObjectOfType<Character>();
    animator = self.GetComponent<ink::Animator>();
    capsuleCollider = self.GetComponent<ink::CapsuleCollider>();
    // Going through the registry lets this code do without the cone's type; when the name is not
    // registered the pointer stays empty and DecreaseEnemy skips it.
    if (const ink::TypeInfo* coneType = ink::ComponentRegistry::Get().Find("FieldOfViewMeleeEnemy"))
        fieldOfViewMeleeEnemy = self.GetComponent(*coneType);
}

void EnemyMelee::Update() {
    ink::Animator* a = animator.get();
    switch (enemyState) {
        case EnemyState::Die:
            if (a) a->SetBool("IsAssassin", true);
            isAlive = false;
            break;
        case EnemyState::Attack:
            if (a) a->SetBool("IsFighting", true);
            break;
        case EnemyState::Idle:
            if (a) a->SetBool("IsFighting", false);
            break;
        default:
            break;
    }
}

void EnemyMelee::SetLook(size_t index) {
    if (index >= materials.size() || !materials[index]) return;
    // Painted apart from the model's renderers, so a guard without a model still changes its look.
    if (ink::SkinnedMeshRenderer* r = renderer.get()) r->SetMaterial(materials[index].ptr);
    // A body of many parts: the whole guard turns to ice or goes grey, not one part.
    if (ink::Object* body = model.get())
        for (auto* r : body->GetComponentsInChildren<ink::SkinnedMeshRenderer>(true)) r->SetMaterial(materials[index].ptr);
}

void EnemyMelee::OnTriggerEnter(ink::Collider& other) {
    const ink::Object& o = other.object();
    ink::Vec3 at = transform().position();
    if (o.CompareTag("Bullet")) {
        if (weapon) weapon->SetActive(false);
        ink::Vec3 hit = ContactPoint(other, at);
        WithEffects([hit](EffectManager& fx) { fx.SpawnHitBloodSplashEffect(hit); });
        if (ink::Animator* a = animator.get()) a->SetEnabled(false);
        SetLook(1);
        health = 0;
        DecreaseEnemy();
    }
    if (o.CompareTag("Hammer")) {
        health = 0;
        WithEffects([at](EffectManager& fx) {
            fx.SpawnBloodPoolEffect(at);
            fx.SpawnWideBloodSplashEffect(at);
        });
        DecreaseEnemy();
        Disappear();
    }
    if (o.CompareTag("Goal")) {
        engine().log.Trace("Ice");
        SetLook(0);
        health = 0;
        // A deactivated guard runs no routines, so a crushed or removed body never shatters.
        if (object().activeInHierarchy()) StartRoutine(DestroyObjAfterTime());
        DecreaseEnemy();
    }
}

ink::Routine EnemyMelee::DestroyObjAfterTime() {
    // The pointers are tested after the wait, so a body or pieces destroyed meanwhile are skipped.
    // Only the model is hidden; the guard's own object stays active.
    co_await ink::WaitSeconds(kShatterDelay);
    if (model) model->SetActive(false);
    if (shatters) shatters->SetActive(true);
}

void EnemyMelee::enableWeapon() {
    if (ink::CapsuleCollider* c = weaponCollider.get()) c->SetEnabled(true);
}

// Takes the guard out of play while its body may stay visible. It only switches things off, so a
// second call changes nothing.
void EnemyMelee::DecreaseEnemy() {
    if (ink::CapsuleCollider* c = capsuleCollider.get()) c->SetEnabled(false);
    if (ink::Component* cone = fieldOfViewMeleeEnemy.get()) cone->SetEnabled(false);
    if (FOV) FOV->SetActive(false);
}

void EnemyMelee::Disappear() { object().SetActive(false); }

}  // namespace inkway
