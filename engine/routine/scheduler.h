// Runs the engine's timed routines and repeating scheduled calls. Owned by the Engine.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/weak.h"

namespace ink {

class Component;
class Object;
class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    void Clear();  // drops every routine and scheduled call without running them

    RoutineHandle Start(Component* owner, Routine r);
    void Stop(RoutineHandle h);
    void StopAll(Component* owner);
    // Stops the object's routines; `forget` (the object is being destroyed) also drops
    // its place in the index, which a deactivated object keeps for its next routines.
    void StopAllOfObject(Object* obj, bool forget = false);
    bool IsRunning(RoutineHandle h) const;
    size_t routineCount() const;

    // Phases, called by the engine's loop.
    void RunFixed();
    void RunFrame();       // frames, seconds, real seconds, conditions, waits on routines
    void RunEndOfFrame();

    // Scheduled calls by method name (the owner's type declares the method).
    void Invoke(Component* owner, const std::string& method, float delay, float rate);
    bool IsInvoking(const Component* owner, const std::string& method) const;
    bool IsInvoking(const Component* owner) const;
    void CancelInvoke(const Component* owner, const std::string& method);
    void CancelInvoke(const Component* owner);
    void RunInvokes();

    // Internal: called by awaitables.
    void Park(void* entry, const Wait& w);
    void ParkOnRoutine(void* entry, uint64_t target);
    void StartChild(void* parent, Routine::Handle child);

private:
    // Records are pooled: one that ended goes back to the spare list and is taken
    // again by the next start, under a new id. An id carries its record's slot in the
    // low 32 bits, so finding a routine by handle is an index and a compare.
    struct Entry {
        Routine::Handle h;
        uint64_t id = 0;
        uint32_t slot = 0;
        Component* owner = nullptr;
        Weak<Component> ownerRef;
        Object* object = nullptr;
        WaitKind kind = WaitKind::None;
        double until = 0;
        std::function<bool()> cond;
        uint64_t waitOn = 0;
        bool running = false;
        bool dead = false;
    };
    struct Call {
        Weak<Component> owner;
        const Component* ownerKey = nullptr;
        std::string method;
        double next = 0;
        float rate = -1;
        bool dead = false;
    };

    Entry* Find(uint64_t id) const;
    void Resume(Entry& e);
    void Kill(Entry& e);
    void RunKinds(std::initializer_list<WaitKind> kinds);
    void Compact();
    void Index(Entry* e);
    Entry* Take();  // a fresh record: a spare one, or a new one


    Engine& engine_;
    std::vector<std::unique_ptr<Entry>> records_;  // every record, by slot
    std::vector<Entry*> entries_;                  // started ones, in start order
    std::vector<Entry*> spare_;
    // Each object's routines (dead ones too, until compacted), so stopping an object's
    // routines or destroying it does not walk every routine.
    std::unordered_map<const Object*, std::vector<Entry*>> byObject_;
    std::vector<Call> calls_;
    std::string invokeName_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace ink
