// SDL's subsystems started and stopped one caller at a time. The sound device and the
// window open on threads of their own beside the start-up, and SDL's reference counts
// and first-time set-up (the event queue both of them need) are not safe to enter from
// two threads at once.
#pragma once
#include <cstdint>

namespace ink {

// SDL's own first-time set-up (its thread-local storage, its timers), once per process:
// call before starting a thread that uses SDL. Later calls return at once, without
// waiting for a subsystem another thread is starting.
void StartSdl();

int StartSdlSubsystems(uint32_t flags);  // SDL_InitSubSystem's result
void StopSdlSubsystems(uint32_t flags);

}  // namespace ink
