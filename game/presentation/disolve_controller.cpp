/*
 * Fades a material's opacity up and later down as a reported meter reaches two thresholds. Events
 * drive it while the component is enabled. Each threshold has its own flag, which is not cleared
 * here, so a fade is not started twice, and both routines share opacityValue, writing it to the
 * material before stepping it by frame time.
 */
#include "game/presentation/disolve_controller.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(DisolveController)
INKWAY_NO_ROLE(DisolveController, "a body dissolving")

void DisolveController::Start() {
    _renderer = object().GetComponentInChildren<ink::RendererComponent>(true);
    Write(0);
}

void DisolveController::OnEnable() { EventManager::DisolveAction.Subscribe(this, &DisolveController::PlayDisolve); }
void DisolveController::OnDisable() { EventManager::DisolveAction.Unsubscribe(this, &DisolveController::PlayDisolve); }

void DisolveController::PlayDisolve(float meter) {
    // One call starts at most one fade: a meter past both thresholds shows first, and the hide
    // waits for another call.
    if (meter >= highestMeter && !isAlreadyOn) {
        EventManager::ZoomOutCameraEvent();
        isAlreadyOn = true;
        StartRoutine(Coroutine_DisolveShield());
    } else if (meter >= hideMeter && !isAlreadyOff) {
        isAlreadyOff = true;
        StartRoutine(HideDisolve());
    }
}

void DisolveController::Write(float v) {
    if (auto* r = _renderer.get())
        if (auto* m = r->material()) m->SetFloat(kOpacity, v);
}

float DisolveController::opacity() const {
    auto* r = _renderer.get();
    return r && r->material() ? r->material()->GetFloat(kOpacity) : 0;
}

ink::Routine DisolveController::Coroutine_DisolveShield() {
    float v = 0;
    while (v < 1) {
        Write(opacityValue);
        // With disolveSpeed at 2 and 0.1 s frames v grows by 0.2, so the fade takes about five
        // passes; the speed must be positive for the loop to end.
        v += engine().time.deltaTime * disolveSpeed;
        opacityValue = v;
        co_await ink::NextFrame();
    }
}

ink::Routine DisolveController::HideDisolve() {
    float v = 1;
    while (v > 0) {
        Write(opacityValue);
        v -= engine().time.deltaTime * disolveSpeed;
        opacityValue = v;
        co_await ink::NextFrame();
    }
}

}  // namespace inkway
