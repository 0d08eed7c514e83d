// The game's static event bus: level elements that know nothing of each other signal
// through it, mostly by designer-set integer ids. Thirteen events, each a handler list
// that lives for the whole run (scene reloads do not clear it), so every subscriber
// unsubscribes when it is disabled.
//
//   void OnEnable() override  { EventManager::OpenDoor.Subscribe(this, &ClosedDoor::OpenDoor); }
//   void OnDisable() override { EventManager::OpenDoor.Unsubscribe(this, &ClosedDoor::OpenDoor); }
//   ...
//   EventManager::OpenDoorEvent(triggerID);
#pragma once
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/atomic_shared.h"
#include "engine/scene/component.h"

namespace inkway {

// What a handler calls on its target: a member function (its type and bits), or a
// caller-chosen id for handlers given as plain functions.
struct HandlerMethod {
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bits{};
    int id = 0;

    template <class M>
    static HandlerMethod Of(M method) {
        static_assert(sizeof(M) <= sizeof(bits), "member pointer too large");
        HandlerMethod m;
        m.type = &typeid(M);
        std::memcpy(m.bits.data(), &method, sizeof(M));
        return m;
    }
    bool operator==(const HandlerMethod& o) const {
        bool sameType = type == o.type || (type && o.type && *type == *o.type);
        return sameType && bits == o.bits && id == o.id;
    }
};

// One event's handler list. The list is never changed in place: subscribing and
// unsubscribing put a whole new list in its place by compare-and-swap, so they are
// safe from any thread, and a raise calls exactly the list it read when it began.
template <class... Args>
class BusEvent {
public:
    // Two handlers are equal when their targets and their methods are.
    struct Handler {
        const void* target = nullptr;
        HandlerMethod method;
        std::function<void(Args...)> call;
        // Set for scene objects and components: a handler whose target was destroyed
        // without unsubscribing is skipped instead of calling freed memory.
        std::shared_ptr<ink::LifeToken> life;
        bool operator==(const Handler& o) const { return target == o.target && method == o.method; }
    };
    using List = std::vector<Handler>;

    BusEvent() = default;
    BusEvent(const BusEvent&) = delete;
    BusEvent& operator=(const BusEvent&) = delete;

    template <class T, class C>
        requires std::is_base_of_v<C, T>
    static Handler MakeHandler(T* target, void (C::*method)(Args...)) {
        Handler h;
        h.target = Key(target);
        h.method = HandlerMethod::Of(method);
        h.call = [target, method](Args... a) { (target->*method)(a...); };
        if constexpr (std::is_base_of_v<ink::Living, T>) h.life = target->life();
        return h;
    }

    // Adds the handler at the end (the same handler may be in the list many times).
    template <class T, class C>
    void Subscribe(T* target, void (C::*method)(Args...)) { Subscribe(MakeHandler(target, method)); }
    // Removes the last entry equal to the handler; nothing when there is none. A
    // component leaving with its whole scene is left to the sweep after the teardown
    // (SweepDead): one new list instead of one for each of the thousands that leave.
    template <class T, class C>
    void Unsubscribe(T* target, void (C::*method)(Args...)) {
        if constexpr (std::is_base_of_v<ink::Component, T>)
            if (target->object().leavingWithScene()) return;
        Unsubscribe(MakeHandler(target, method));
    }

    // A handler as a plain function, told apart from others of the target by `id`.
    void Subscribe(const void* target, int id, std::function<void(Args...)> fn) {
        Handler h;
        h.target = target;
        h.method.id = id;
        h.call = std::move(fn);
        Subscribe(std::move(h));
    }
    void Unsubscribe(const void* target, int id) {
        Handler h;
        h.target = target;
        h.method.id = id;
        Unsubscribe(h);
    }

    // Entries whose target has gone without unsubscribing (its engine torn down whole,
    // say) are dropped on the way, so the list never grows with the dead.
    void Subscribe(Handler h) {
        Replace([&](const List& cur, List& next) {
            next.reserve(cur.size() + 1);
            for (const Handler& e : cur)
                if (!e.life || e.life->alive) next.push_back(e);
            next.push_back(h);
            return true;
        });
    }
    void Unsubscribe(const Handler& h) {
        Replace([&](const List& cur, List& next) {
            for (size_t i = cur.size(); i-- > 0;)
                if (cur[i] == h) {
                    next = cur;
                    next.erase(next.begin() + std::ptrdiff_t(i));
                    return true;
                }
            return false;  // unchanged
        });
    }
    // Removes every entry of `target`, whatever its method.
    void UnsubscribeAll(const void* target) {
        Replace([&](const List& cur, List& next) {
            for (auto& e : cur)
                if (e.target != target) next.push_back(e);
            return next.size() != cur.size();
        });
    }
    template <class T>
        requires std::is_polymorphic_v<T>
    void UnsubscribeAll(T* target) { UnsubscribeAll(Key(target)); }

    // Drops the entries whose target has been destroyed.
    void SweepDead() {
        Replace([&](const List& cur, List& next) {
            for (auto& e : cur)
                if (!e.life || e.life->alive) next.push_back(e);
            return next.size() != cur.size();
        });
    }

    // Calls the handlers of the list as it is now, in subscription order.
    void Raise(Args... args) const {
        std::shared_ptr<const List> list = list_.load();
        if (!list || list->empty()) return;
        for (const Handler& h : *list)
            if (!h.life || h.life->alive) h.call(args...);
    }

    std::shared_ptr<const List> handlers() const {
        auto l = list_.load();
        return l ? l : std::make_shared<const List>();
    }
    size_t size() const {
        auto l = list_.load();
        return l ? l->size() : 0;
    }
    // Handlers whose target is still there (a torn-down engine's stay listed, unheard,
    // until the list next changes).
    size_t liveSize() const {
        auto l = list_.load();
        size_t n = 0;
        if (l)
            for (const Handler& e : *l) n += !e.life || e.life->alive;
        return n;
    }

private:
    // The most-derived address, so a target seen through a base compares equal.
    template <class T>
    static const void* Key(T* p) {
        if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
        else return static_cast<const void*>(p);
    }

    // edit(current, next) fills `next` and answers whether anything changed.
    template <class F>
    void Replace(F&& edit) {
        static const List kEmpty;
        std::shared_ptr<const List> cur = list_.load();
        for (;;) {
            List next;
            if (!edit(cur ? *cur : kEmpty, next)) return;
            auto fresh = std::make_shared<const List>(std::move(next));
            if (list_.compare_exchange_weak(cur, fresh)) return;
        }
    }

    ink::AtomicShared<const List> list_;  // null = empty
};

class EventManager : public ink::Component {
    INK_COMPONENT(EventManager, ink::Component)
public:
    // The bus is static; an instance of this component does nothing.
    static inline BusEvent<> ZoomOutCamera;
    static inline BusEvent<> HoldHammer;
    static inline BusEvent<float> DisolveAction;  // meter: the height reached
    static inline BusEvent<int> SetActiveCheckPoint;
    static inline BusEvent<int> DisableLaserWall;
    static inline BusEvent<> ChangeCamera;
    static inline BusEvent<> EnemyChase;
    static inline BusEvent<> EnemyAttract;
    static inline BusEvent<int> OpenDoor;
    static inline BusEvent<> EnemyMove;
    static inline BusEvent<> OpenFinalDoor;
    static inline BusEvent<> HideWall;
    // 0: lasers, laser walls and moving obstacles; 3: the box disguise; every raise
    // also refreshes the item counters.
    static inline BusEvent<int> DisableObstacles;

    static void ZoomOutCameraEvent() { ZoomOutCamera.Raise(); }
    static void StartHoldHammerEvent() { HoldHammer.Raise(); }
    static void StartDisolveEvent(float meter) { DisolveAction.Raise(meter); }
    static void StartCheckPointEvent(int id) { SetActiveCheckPoint.Raise(id); }
    static void LaserWallEvent(int id) { DisableLaserWall.Raise(id); }
    static void ChangeCameraEvent() { ChangeCamera.Raise(); }
    static void EnemyChaseEvent() { EnemyChase.Raise(); }
    static void EnemyAttractEvent() { EnemyAttract.Raise(); }
    static void OpenDoorEvent(int id) { OpenDoor.Raise(id); }
    static void EnemyMovementEvent() { EnemyMove.Raise(); }
    static void OpenFinalDoorEvent() { OpenFinalDoor.Raise(); }
    static void HideWallEvent() { HideWall.Raise(); }
    static void DisableObstacleEvent(int id) { DisableObstacles.Raise(id); }

    // Removes every handler of `target` from all thirteen events.
    static void UnsubscribeAll(const void* target);
    template <class T>
        requires std::is_polymorphic_v<T>
    static void UnsubscribeAll(T* target) { UnsubscribeAll(dynamic_cast<const void*>(target)); }
    // Drops from all thirteen lists the handlers of targets destroyed meanwhile (after a
    // scene's teardown, whose components leave them there).
    static void SweepDead();
    // Live handlers in all thirteen lists (tests and debug views).
    static size_t HandlerCount();
    // Entries in all thirteen lists, the dead ones too (what a teardown left behind).
    static size_t EntryCount();
};

}  // namespace inkway
