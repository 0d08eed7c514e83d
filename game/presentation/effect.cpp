/*
 * Times a spawned effect and puts it back in its pool: Init restarts the countdown, and
 * ReturnToPool switches the object off before offering it for reuse.
 */
#include "game/presentation/effect.h"

#include "engine/scene/object.h"
#include "game/core/object_pool.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(Effect)
INKWAY_NO_ROLE(Effect, "a visual effect")

std::string Effect::Validate() const {
    if (time < 0) return "time: must be 0 or more seconds";
    return {};
}

void Effect::Init(const std::string& name) {
    if (timer_) StopRoutine(timer_);
    poolName_ = name;
    timer_ = StartRoutine(ReturnToPool());
}

ink::Routine Effect::ReturnToPool() {
    co_await ink::WaitSeconds(time);
    // Cleared first, so that a later Init has no finished routine to stop.
    timer_ = {};
    object().SetActive(false);
    ObjectPool::Set(poolName_, this);
}

}  // namespace inkway
