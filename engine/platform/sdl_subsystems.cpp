/*
 * Guards SDL subsystem starts and stops with one shared mutex; first-time set-up uses a separate
 * once-flag and never waits for that mutex.
 */
#include "engine/platform/sdl_subsystems.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace ink {

namespace {
std::mutex& SubsystemLock() {
    static std::mutex m;
    return m;
}
}  // namespace

void StartSdl() {
    static std::once_flag once;
    // Zero flags start no subsystem.
    std::call_once(once, [] { SDL_InitSubSystem(0); });
}

int StartSdlSubsystems(uint32_t flags) {
    std::lock_guard<std::mutex> hold(SubsystemLock());
    return SDL_InitSubSystem(flags);
}

void StopSdlSubsystems(uint32_t flags) {
    std::lock_guard<std::mutex> hold(SubsystemLock());
    SDL_QuitSubSystem(flags);
}

}  // namespace ink
