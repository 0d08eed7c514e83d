/*
 * Sets the engine's global time scale to a slow fraction or to zero, and keeps the first instance
 * that awakes as the shared one.
 */
#include "game/presentation/time_manager.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace inkway {

INK_REGISTER(TimeManager)

namespace {
constexpr float kBaseFixedStep = 0.02f;
}

std::string TimeManager::Validate() const {
    if (slownDownLength <= 0) return "slownDownLength: must be greater than 0";
    if (slowDownFactor < 0) return "slowDownFactor: must not be negative";
    return {};
}

void TimeManager::Awake() {
    isSlow = true;
    if (!instance_) instance_ = this;
}

void TimeManager::DoSlowMotion() {
    ink::Time& time = engine().time;
    time.timeScale = slowDownFactor;
    // The physics step shrinks with the slow factor, before the increment below: 0.05 * 0.02 gives
    // 0.001.
    time.fixedDeltaTime = time.timeScale * kBaseFixedStep;
    time.timeScale += (1.0f / slownDownLength) * time.unscaledDeltaTime;
    time.timeScale = std::clamp(time.timeScale, 0.0f, 1.0f);
}

void TimeManager::FreezeTime() { engine().time.timeScale = 0; }

}  // namespace inkway
