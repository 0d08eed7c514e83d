/*
 * Keeps a throwable object in the guard's hand and sends it off. Show prefers an object from the
 * shared ObjectPool and copies the template only when the pool gives none. The object's own
 * thrown() mark tells Throw whether the hand must be refilled, and the object's Show clears that
 * mark.
 */
#include "game/combat/range_attack_pool.h"

#include "engine/core/engine.h"
#include "game/combat/throwing_object.h"
#include "game/core/object_pool.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(RangeAttackPool)
INKWAY_NO_ROLE(RangeAttackPool, "a guard's shots: the guard's cone decides")

std::string RangeAttackPool::Validate() const {
    if (!throwingObject) return "throwingObject: the thrower needs a template to copy";
    bool found = false;
    const ink::Json& root = throwingObject->root;
    if (root.contains("components") && root["components"].is_array())
        for (const auto& c : root["components"])
            if (c.is_object() && c.value("type", "") == "ThrowingObject") found = true;
    if (!found) return "throwingObject: \"" + throwingObject.path + "\" has no ThrowingObject on its root";
    return {};
}

void RangeAttackPool::Start() { Show(); }

void RangeAttackPool::Show() {
    ThrowingObject* next = ObjectPool::Get<ThrowingObject>();
    if (!next && throwingObject) {
        ink::Object* copy = engine().Instantiate(*throwingObject);
        next = copy ? copy->GetComponent<ThrowingObject>() : nullptr;
    }
    currentThrowing = next;
    if (!next) return;
    // A pooled object may come from another thrower; this makes its landing report to this
    // thrower's cone.
    next->SetRangePool(this);
    ink::Transform* hand = holder ? &holder->transform() : &transform();
    next->transform().SetParent(hand, false);
    next->transform().SetLocalPosition({0, 0, 0});
    next->object().SetActive(true);
    next->Show();
}

void RangeAttackPool::Throw(ink::Vec3 target) {
    // Each throw flies its own object, so a landed one is never stored twice.
    if (ThrowingObject* held = currentThrowing.get(); !held || held->thrown()) Show();
    ThrowingObject* t = currentThrowing.get();
    // The hand can still be empty after Show, when the pool gave nothing and no copy could be
    // made.
    if (!t) return;
    if (EffectManager* fx = EffectManager::Instance()) fx->PlayWooshSound();
    // Detached before the flight, so the guard's movement no longer carries it.
    t->transform().SetParent(nullptr, true);
    t->Throw(target);
}

}  // namespace inkway
