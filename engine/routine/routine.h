// Timed routines as C++20 coroutines, started on a component:
//
//   Routine Fade() {
//       co_await WaitSeconds(0.5f);
//       co_await WaitUntil([this] { return done; });
//   }
//   StartRoutine(Fade());
//
// A routine runs at once up to its first wait. Routines stop when their object is
// deactivated or destroyed; disabling only the component leaves them running.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/routine/coroutine_compat.h"

namespace ink {

class Scheduler;

enum class WaitKind { None, Seconds, RealSeconds, Frame, EndOfFrame, Fixed, Until, Routine };

class Routine {
public:
    struct promise_type {
        Scheduler* sched = nullptr;
        void* entry = nullptr;  // the scheduler's record of this routine
        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
        // Frames come from per-size free lists kept by the thread, so a game that keeps
        // starting short routines (a shot's lifetime, an effect's return) stops asking
        // the heap once it has met its busiest moment.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { if (h_) h_.destroy(); }
    Handle release() { auto h = h_; h_ = {}; return h; }

    // Awaiting a routine object runs it as a sub-routine of the same owner and
    // resumes the caller once it has finished.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle caller);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Handle to a started routine; stays valid to compare or stop after it ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    bool await_ready() const noexcept { return id == 0; }
    void await_suspend(Routine::Handle caller) const;
    void await_resume() const noexcept {}
};

struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle caller);
    void await_resume() const noexcept {}
};

// Game-time seconds (follow the global time scale).
inline Wait WaitSeconds(float s) { return {WaitKind::Seconds, s, {}}; }
// Real seconds, ignoring the time scale.
inline Wait WaitRealSeconds(float s) { return {WaitKind::RealSeconds, s, {}}; }
inline Wait NextFrame() { return {WaitKind::Frame, 0, {}}; }
inline Wait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline Wait NextFixedStep() { return {WaitKind::Fixed, 0, {}}; }
// Tested once per frame, after the per-frame hooks.
inline Wait WaitUntil(std::function<bool()> cond) { return {WaitKind::Until, 0, std::move(cond)}; }

}  // namespace ink
