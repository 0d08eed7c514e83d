/*
 * Runs routines and delayed method calls for components, and recycles the memory both routine
 * frames and their records use. Start and StartChild give a coroutine a record and resume it at
 * once; its co_await then parks the record with a wait kind, and a later RunKinds pass for that
 * kind resumes it. Ending or stopping a routine only marks the record dead and destroys the frame
 * when it is not executing; Compact later unlinks the record for reuse. Ids carry a generation, so
 * old handles do not match a reused record.
 */
#include "engine/routine/scheduler.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace ink {

// ---- coroutine frames ----

namespace {

// Free lists of routine frames by size class (64-byte steps up to 4 KiB); larger
// frames go straight to the heap. A thread's lists live as long as the thread.
constexpr std::size_t kFrameStep = 64;
// Classes 1 to 63 are pooled, so the largest pooled block is 4032 bytes; a class of 64 or more
// means the plain heap.
constexpr std::size_t kFrameClasses = 64;

// Overlays the first bytes of a freed frame, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    FreeFrame* heads[kFrameClasses] = {};
    ~FramePool();
};

thread_local bool tFramePoolGone = false;  // trivially destroyed: readable to the end
thread_local FramePool tFramePool;

FramePool::~FramePool() {
    // Frames freed on this thread after this point must bypass the lists, which no longer exist.
    tFramePoolGone = true;
    for (auto*& head : heads)
        while (head) {
            FreeFrame* f = head;
            head = f->next;
            ::operator delete(f);
        }
}

// Under AddressSanitizer every frame goes to the heap, so a frame used after its
// routine ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

std::size_t FrameClass(std::size_t size) {
    // Rounds up: 200 bytes give class 4, a 256-byte block. With pooling off it returns the first
    // class that is not pooled.
    return kPoolFrames ? (size + kFrameStep - 1) / kFrameStep : kFrameClasses;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = FrameClass(size);
    if (c >= kFrameClasses || tFramePoolGone) return ::operator new(size);
    if (FreeFrame* f = tFramePool.heads[c]) {
        tFramePool.heads[c] = f->next;
        return f;
    }
    // Allocates the full class size, not `size`, because the block may later serve any frame of
    // the same class.
    return ::operator new(c * kFrameStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t c = FrameClass(size);
    // The same test as in operator new. A block from the heap path may also join a list here, but
    // only at its full class size.
    if (c >= kFrameClasses || tFramePoolGone) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    f->next = tFramePool.heads[c];
    tFramePool.heads[c] = f;
}

// ---- routines ----

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    // A routine that is executing cannot have its frame destroyed under it. It is only marked dead
    // below, and Resume destroys the frame once control comes back.
    for (Entry* e : entries_)
        if (e->h && !e->running) {
            e->h.destroy();
            e->h = {};
        }
    entries_.clear();
    spare_.clear();
    for (auto& r : records_) {
        r->dead = true;
        if (r->running) continue;  // still inside its resume: never handed out again
        r->cond = nullptr;
        r->ownerRef = nullptr;
        r->owner = nullptr;
        r->object = nullptr;
        spare_.push_back(r.get());
    }
    byObject_.clear();
    calls_.clear();
}

Scheduler::Entry* Scheduler::Find(uint64_t id) const {
    // The low 32 bits of an id are the index in records_, the high 32 bits the generation. The
    // whole id must match, so a handle to an earlier user of the slot finds nothing.
    uint32_t slot = uint32_t(id);
    if (slot >= records_.size()) return nullptr;
    Entry* e = records_[slot].get();
    return e->id != id || e->dead ? nullptr : e;
}

Scheduler::Entry* Scheduler::Take() {
    Entry* e;
    if (!spare_.empty()) {
        e = spare_.back();
        spare_.pop_back();
    } else {
        records_.push_back(std::make_unique<Entry>());
        e = records_.back().get();
        e->slot = uint32_t(records_.size() - 1);
    }
    // With nextId_ at 5 and slot 3 the id is 5 * 2^32 + 3; the next use of slot 3 gets a different
    // upper half.
    e->id = nextId_++ << 32 | e->slot;
    e->kind = WaitKind::None;
    e->until = 0;
    e->waitOn = 0;
    e->running = e->dead = false;
    return e;
}

RoutineHandle Scheduler::Start(Component* owner, Routine r) {
    auto h = r.release();
    if (!h) return {};
    Entry* raw = Take();
    raw->h = h;
    raw->owner = owner;
    raw->ownerRef = owner;
    raw->object = owner ? &owner->object() : nullptr;
    // Must be set before the first Resume: the awaitables reach the scheduler and the record
    // through the promise.
    h.promise().sched = this;
    h.promise().entry = raw;
    entries_.push_back(raw);
    Index(raw);
    // The routine may finish inside Resume. The caller still gets its id, which IsRunning then
    // reports as not running.
    uint64_t id = raw->id;
    Resume(*raw);  // runs up to its first wait
    return RoutineHandle{id};
}

void Scheduler::StartChild(void* parent, Routine::Handle child) {
    Entry* p = static_cast<Entry*>(parent);
    Entry* raw = Take();
    raw->h = child;
    if (p) {
        raw->owner = p->owner;
        raw->ownerRef = p->ownerRef;
        raw->object = p->object;
    } else {
        raw->owner = nullptr;
        raw->ownerRef = nullptr;
        raw->object = nullptr;
    }
    child.promise().sched = this;
    child.promise().entry = raw;
    uint64_t cid = raw->id;
    entries_.push_back(raw);
    Index(raw);
    // Set before the child runs, since the child may finish at once. The parent is still resumed
    // by a later RunFrame, when Find no longer returns the child.
    if (p) {
        p->kind = WaitKind::Routine;
        p->waitOn = cid;
    }
    // The parent is still inside its resume; the child runs on from here.
    Resume(*raw);
}

void Scheduler::Resume(Entry& e) {
    if (e.dead || !e.h) return;
    e.kind = WaitKind::None;
    // While this is set, Kill only flags the record, so a routine can stop itself or its owner
    // without destroying the frame it is executing in.
    e.running = true;
    ++depth_;
    e.h.resume();
    --depth_;
    Entry* cur = &e;  // records are heap objects: stable while the lists grow
    cur->running = false;
    if (cur->h.done()) {
        // An exception ends only this routine. It is logged here and does not reach the routine
        // awaiting it, which goes on as after a normal end.
        if (cur->h.promise().error) {
            try {
                std::rethrow_exception(cur->h.promise().error);
            } catch (const std::exception& ex) {
                engine_.log.Error(std::string("routine failed: ") + ex.what());
            } catch (...) {
                engine_.log.Error("routine failed");
            }
        }
        Kill(*cur);
    } else if (cur->dead) {
        // Stopped during its own resume: Kill could only flag it then, and now that it is
        // suspended its frame can go.
        Kill(*cur);
    }
}

void Scheduler::Kill(Entry& e) {
    // Marked first, so Find stops returning the routine and those waiting on it become ready. The
    // record itself stays in entries_ until Compact.
    e.dead = true;
    if (e.running) return;  // destroyed once it suspends
    if (e.h) {
        e.h.destroy();
        e.h = {};
    }
}

void Scheduler::Park(void* entry, const Wait& w) {
    Entry* e = static_cast<Entry*>(entry);
    // `until` is an absolute time: WaitSeconds(0.5f) at time 10 in frame 100 stores 10.5 and
    // resumes in the first frame after 100 that has reached it. waitOn holds the frame number for
    // these waits, but a routine id for WaitKind::Routine.
    e->kind = w.kind;
    e->cond = w.until;
    switch (w.kind) {
        case WaitKind::Seconds: e->until = engine_.time.time + w.seconds; break;
        case WaitKind::RealSeconds: e->until = engine_.time.realtimeSinceStartup + w.seconds; break;
        default: e->until = 0; break;
    }
    // A wait started inside a frame resumes no earlier than the next frame.
    e->waitOn = uint64_t(engine_.time.frameCount);
}

void Scheduler::ParkOnRoutine(void* entry, uint64_t target) {
    Entry* e = static_cast<Entry*>(entry);
    e->kind = WaitKind::Routine;
    // If the target has already ended, Find fails at the next RunFrame and the caller resumes
    // then.
    e->waitOn = target;
}

void Scheduler::Stop(RoutineHandle h) {
    if (Entry* e = Find(h.id)) Kill(*e);
}

void Scheduler::Index(Entry* e) {
    if (e->object) byObject_[e->object].push_back(e);
}

void Scheduler::StopAll(Component* owner) {
    if (!owner) return;
    auto it = byObject_.find(&owner->object());
    if (it == byObject_.end()) return;
    // Kill never adds routines, but a killed running one is only flagged: index loop.
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->owner == owner && !list[i]->dead) Kill(*list[i]);
}

// The dead records remain in entries_ after leaving this list; Compact copes with a missing or
// emptied list when it recycles them.
void Scheduler::StopAllOfObject(Object* obj, bool forget) {
    auto it = byObject_.find(obj);
    if (it == byObject_.end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]->dead) Kill(*list[i]);
    // All dead: compacting them needs no index. A deactivated object keeps its
    // (empty) list, so a pooled object started again does not rebuild it.
    if (forget)
        byObject_.erase(it);
    else
        list.clear();
}

bool Scheduler::IsRunning(RoutineHandle h) const { return Find(h.id) != nullptr; }

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (Entry* e : entries_)
        if (!e->dead) ++n;
    return n;
}

void Scheduler::RunKinds(std::initializer_list<WaitKind> kinds) {
    // Routines started during the pass lie beyond n and wait for a later one. The second bound in
    // the loop is for a resumed routine that calls Clear and empties the list.
    size_t n = entries_.size();
    const double now = engine_.time.time;
    const double real = engine_.time.realtimeSinceStartup;
    const auto frame = uint64_t(engine_.time.frameCount);
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->dead || e->running) continue;
        if (std::find(kinds.begin(), kinds.end(), e->kind) == kinds.end()) continue;
        if (e->ownerRef.expired()) { Kill(*e); continue; }
        bool ready = false;
        switch (e->kind) {
            case WaitKind::Frame: ready = frame > e->waitOn; break;
            // The small tolerance keeps rounding in the time sums from costing an extra frame.
            case WaitKind::Seconds: ready = frame > e->waitOn && now >= e->until - 1e-6; break;
            case WaitKind::RealSeconds: ready = frame > e->waitOn && real >= e->until - 1e-9; break;
            case WaitKind::Until: ready = !e->cond || e->cond(); break;
            // Ready once the awaited routine has ended or been stopped. A parent comes before its
            // child in entries_, so when the child ends in this pass the parent resumes in a later
            // one.
            case WaitKind::Routine: ready = Find(e->waitOn) == nullptr; break;
            case WaitKind::EndOfFrame: ready = true; break;
            case WaitKind::Fixed: ready = true; break;
            default: break;
        }
        if (ready) Resume(*entries_[i]);
    }
    Compact();
}

void Scheduler::Compact() {
    // In a pass run from inside a routine, outer Resume calls still use their records, so nothing
    // may be recycled yet.
    if (depth_ > 0) return;
    std::erase_if(entries_, [this](Entry* e) {
        if (!e->dead || e->running || e->h) return false;
        if (e->object) {
            // The object's list stays (empty) while the object lives: it is dropped
            // when the object is destroyed.
            auto it = byObject_.find(e->object);
            // Without this the object's list would keep pointing at a record that may next belong
            // to another object.
            if (it != byObject_.end()) std::erase(it->second, e);
        }
        // Releases whatever the condition captured now, not when the record is next used.
        e->cond = nullptr;
        e->ownerRef = nullptr;
        e->owner = nullptr;
        e->object = nullptr;
        spare_.push_back(e);
        return true;
    });
}

void Scheduler::RunFixed() { RunKinds({WaitKind::Fixed}); }
void Scheduler::RunFrame() {
    RunKinds({WaitKind::Frame, WaitKind::Seconds, WaitKind::RealSeconds, WaitKind::Until, WaitKind::Routine});
}
void Scheduler::RunEndOfFrame() { RunKinds({WaitKind::EndOfFrame}); }

// ---- scheduled calls ----

void Scheduler::Invoke(Component* owner, const std::string& method, float delay, float rate) {
    if (!owner) return;
    // Checked when scheduling, so a misspelled name is logged here and nothing is queued.
    if (!owner->typeInfo().Method(method)) {
        engine_.log.Error("scheduled call \"" + method + "\" is not a declared method of " + owner->typeName());
        return;
    }
    Call c;
    c.owner = owner;
    // The raw pointer is only compared, never followed; the weak `owner` tells whether the
    // component still exists.
    c.ownerKey = owner;
    c.method = method;
    // A negative delay counts as zero. At time 10, delay 2 and rate 0.5 give calls due at 12,
    // 12.5, 13 and so on; a rate of zero or less gives one call.
    c.next = engine_.time.time + std::max(0.0f, delay);
    c.rate = rate;
    calls_.push_back(std::move(c));
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& method) const {
    for (auto& c : calls_)
        if (!c.dead && c.ownerKey == owner && c.method == method && c.owner) return true;
    return false;
}

bool Scheduler::IsInvoking(const Component* owner) const {
    for (auto& c : calls_)
        if (!c.dead && c.ownerKey == owner && c.owner) return true;
    return false;
}

void Scheduler::CancelInvoke(const Component* owner, const std::string& method) {
    // Only flagged, because RunInvokes may be walking calls_ by index while a called method
    // cancels; it erases them after its loop.
    for (auto& c : calls_)
        if (c.ownerKey == owner && c.method == method) c.dead = true;
}

void Scheduler::CancelInvoke(const Component* owner) {
    for (auto& c : calls_)
        if (c.ownerKey == owner) c.dead = true;
}

void Scheduler::RunInvokes() {
    const double now = engine_.time.time;
    // Calls scheduled by the methods run below are first looked at in the next RunInvokes.
    size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        // Catch up if a slow frame skipped over several ticks; each tick may cancel.
        while (!calls_[i].dead && now >= calls_[i].next - 1e-6) {
            Component* owner = calls_[i].owner.get();
            if (!owner) { calls_[i].dead = true; break; }
            // Copied into kept text: the call may push to calls_ (index access only).
            invokeName_.assign(calls_[i].method);
            // Updated before the call, so a cancel made by the method is not overwritten and a
            // one-shot can schedule itself again. With next 1.0, rate 0.25 and now 1.6 the loop
            // calls three times and leaves next at 1.75.
            if (calls_[i].rate > 0)
                calls_[i].next += calls_[i].rate;
            else
                calls_[i].dead = true;
            owner->CallMethod(invokeName_);
        }
    }
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

// ---- awaitables ----

void Wait::await_suspend(Routine::Handle caller) {
    caller.promise().sched->Park(caller.promise().entry, *this);
}

void RoutineHandle::await_suspend(Routine::Handle caller) const {
    caller.promise().sched->ParkOnRoutine(caller.promise().entry, id);
}

void Routine::await_suspend(Handle caller) {
    // Ownership of the frame passes to the child's record, so the awaited Routine's destructor
    // does not destroy it a second time.
    Handle child = release();
    caller.promise().sched->StartChild(caller.promise().entry, child);
}

}  // namespace ink
