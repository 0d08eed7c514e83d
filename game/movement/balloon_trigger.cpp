/*
 * Moves the balloon with the shared PatrolStep and turns a touch by the player into the alarm.
 * Update counts the pause down, FixedUpdate steps only once it has reached zero, and PatrolStep
 * sets it again on arrival.
 */
#include "game/movement/balloon_trigger.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/level/map_element.h"
#include "game/movement/enemy_mover.h"
#include "game/level/running_level.h"
#include "game/presentation/effect_manager.h"
#include "game/core/screen_requests.h"

namespace inkway {

INK_REGISTER(BalloonTrigger)
INKWAY_ROLE(BalloonTrigger, self) { return {Hazard("balloon")}; }

void BalloonTrigger::Awake() {
    rigid = GetComponent<ink::Rigidbody>();
    if (EnemyPaths* route = enemyPaths.get()) {
        waitingTime = route->waitingTime;
        if (ink::Transform* p = route->GetCurrentPoint()) transform().SetPosition(p->position());
    }
}

void BalloonTrigger::Update() {
    // Stopping at exactly 0 matters, because FixedUpdate compares with 0: 0.01 s left less a 0.016
    // s frame gives 0, not -0.006.
    if (enemyPaths) waitingTime = std::max(0.0f, waitingTime - engine().time.deltaTime);
}

void BalloonTrigger::FixedUpdate() {
    EnemyPaths* route = enemyPaths.get();
    if (!route || !canMove || waitingTime != 0) return;
    // The balloon holds still while the finger is down drawing.
    MapElement* map = RunningMap(engine());
    // A scene without a running map does not hold the balloon back.
    if (map && !map->BalloonMovement) return;
    PatrolStep(*this, rigid.get(), *route, waitingTime, false);
}

void BalloonTrigger::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    EventManager::EnemyChaseEvent();
    if (EffectManager* fx = EffectManager::Instance()) fx->PlayBalloonPopSound();
    // Switched off rather than destroyed, so the rest of this call can still run.
    object().SetActive(false);
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->ShowRedAlert();
}

}  // namespace inkway
