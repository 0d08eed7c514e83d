/*
 * Turns a trigger entry by a collider tagged Player into an alarm: the material is swapped first,
 * then the chase event, the screens and the effects are told. Two further methods switch the whole
 * object off.
 */
#include "game/vision/security_camera.h"

#include "engine/physics/collider.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/presentation/effect_manager.h"
#include "game/core/screen_requests.h"

namespace inkway {

INK_REGISTER(SecurityCamera)
INKWAY_ROLE(SecurityCamera, self) { return {Hazard("camera alarm")}; }

void SecurityCamera::Start() { _renderer = GetComponent<ink::MeshRenderer>(); }

void SecurityCamera::OnTriggerEnter(ink::Collider& other) {
    if (other.object().tag != "Player") return;
    // Without a renderer or an alert material only the look is skipped and the rest of the alarm
    // still goes out.
    if (ink::MeshRenderer* r = _renderer.get(); r && _alertMAT) r->SetSharedMaterial(_alertMAT.ptr);
    EventManager::EnemyChaseEvent();
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->ShowRedAlert();
    if (EffectManager* fx = EffectManager::Instance()) {
        fx->deviceVibrate();
        fx->PlayWarningSound();
    }
}

void SecurityCamera::TurnOffCameras() { object().SetActive(false); }

void SecurityCamera::DisableCameras(int triggerID) {
    if (triggerID == 0) object().SetActive(false);
}

}  // namespace inkway
