/*
 * Holds the steps that hazards and switches share on contact: finding the character behind a
 * collider, emptying the drawn path, pressing a switch and forcing a state. PlayerOf comes first,
 * since its null answer tells the caller to ignore the touch.
 */
#include "game/elements/player_contact.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/elements/switched_off_look.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/level/running_level.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

Character* PlayerOf(ink::Object* other) {
    // The tag is tested on the touched object itself, before its parents are searched for the
    // Character.
    if (!other || !other->CompareTag("Player")) return nullptr;
    if (auto* c = other->GetComponent<Character>()) return c;
    return other->GetComponentInParent<Character>();
}

Character* PlayerOf(ink::Collider& other) { return PlayerOf(&other.object()); }

void ClearDrawnPath(ink::Engine& e) {
    MapElement* map = RunningMap(e);
    PathCreator* creator = map ? map->pathCreator() : nullptr;
    // The search by type is the fallback when no map is running or the map has no creator.
    if (!creator) creator = e.FindObjectOfType<PathCreator>();
    if (creator) creator->points.clear();
}

void PressSwitch(ink::Component& self) {
    ink::Object& o = self.object();
    if (auto* capsule = o.GetComponent<ink::CapsuleCollider>()) capsule->SetEnabled(false);
    if (auto* anim = o.GetComponentInChildren<ink::Animation>(true)) anim->SetEnabled(true);
    if (auto* fx = EffectManager::Instance()) fx->SpawnStompEffect(o.transform().position());
    SwitchedOffLook::Apply(o);
}

void PutInState(Character& c, PlayerState s) {
    // ChangePlayerState takes no state argument, so the field must be set before the call.
    c.playerState = s;
    c.ChangePlayerState();
}

}  // namespace inkway
