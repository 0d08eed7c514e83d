/*
 * Applies one operation at a time, such as unsubscribing, sweeping or counting, to all the bus's
 * event lists through a single shared visitor.
 */
#include "game/core/event_manager.h"

namespace inkway {

INK_REGISTER(EventManager)

namespace {

// A new event has to be added here by hand, or the functions below pass it by.
template <class F>
void ForEachEvent(F&& f) {
    f(EventManager::ZoomOutCamera);
    f(EventManager::HoldHammer);
    f(EventManager::DisolveAction);
    f(EventManager::SetActiveCheckPoint);
    f(EventManager::DisableLaserWall);
    f(EventManager::ChangeCamera);
    f(EventManager::EnemyChase);
    f(EventManager::EnemyAttract);
    f(EventManager::OpenDoor);
    f(EventManager::EnemyMove);
    f(EventManager::OpenFinalDoor);
    f(EventManager::HideWall);
    f(EventManager::DisableObstacles);
}

}  // namespace

void EventManager::UnsubscribeAll(const void* target) {
    ForEachEvent([target](auto& ev) { ev.UnsubscribeAll(target); });
}

void EventManager::SweepDead() {
    ForEachEvent([](auto& ev) { ev.SweepDead(); });
}

// The lists are read one after another, so the total is no single snapshot while other threads
// subscribe.
size_t EventManager::EntryCount() {
    size_t n = 0;
    ForEachEvent([&n](auto& ev) { n += ev.size(); });
    return n;
}

size_t EventManager::HandlerCount() {
    size_t n = 0;
    ForEachEvent([&n](auto& ev) { n += ev.liveSize(); });
    return n;
}

}  // namespace inkway
