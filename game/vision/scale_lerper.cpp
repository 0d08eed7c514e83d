/*
 * Runs a coroutine from Start that sweeps the viewRadius of the EnemyVision on the same object up
 * and down, one step a frame.
 */
#include "game/vision/scale_lerper.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(ScaleLerper)
INKWAY_NO_ROLE(ScaleLerper, "an animated scale")

void ScaleLerper::Awake() { enemyVision = GetComponent<EnemyVision>(); }

void ScaleLerper::Start() { StartRoutine(Breathe()); }

ink::Routine ScaleLerper::Breathe() {
    // Tested only between full cycles, so clearing it midway still lets the radius return to
    // minView.
    while (repeatable) {
        co_await RepeatScale(minView, maxView, duration);
        co_await RepeatScale(maxView, minView, duration);
    }
}

ink::Routine ScaleLerper::RepeatScale(float a, float b, float time) {
    float i = 0;
    float rate = (1 / time) * speed;
    while (i < 1) {
        i += engine().time.deltaTime * rate;
        // The clamp stops the last step at b when i overshoots 1.
        if (EnemyVision* v = enemyVision.get()) v->viewRadius = a + std::clamp(i, 0.0f, 1.0f) * (b - a);
        co_await ink::NextFrame();
    }
}

}  // namespace inkway
