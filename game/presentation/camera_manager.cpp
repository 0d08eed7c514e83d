/*
 * Picks which of four virtual cameras shows the level by raising one priority to 1 and dropping
 * the others to 0, so a switch has to write all four. Startup chooses the drawing or menu view
 * from the user data's play flag, and the run and face views look up the running player anew at
 * each switch. Timed effects run as routines beside the switching: the delayed hint button, the
 * face view's widening and its shake.
 */
#include "game/level/running_level.h"
#include "game/presentation/camera_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_spawner.h"
#include "game/core/screen_requests.h"

namespace inkway {

INK_REGISTER(CameraManager)

void CameraManager::Awake() { instance_ = this; }

void CameraManager::OnEnable() { EventManager::ZoomOutCamera.Subscribe(this, &CameraManager::zoomOutCamera); }

void CameraManager::OnDisable() { EventManager::ZoomOutCamera.Unsubscribe(this, &CameraManager::zoomOutCamera); }

void CameraManager::Start() {
    DataManager* data = DataManager::Instance();
    if (data && data->userData && data->userData->isPlaying)
        changeCameraDraw();
    else
        changeCameraMenu();
}

void CameraManager::SetPriority(const ink::Weak<ink::VirtualCamera>& cam, int p) {
    if (cam) cam->priority = p;
}

ink::Object* CameraManager::PlayerObject() const {
    Character* player = RunningPlayer(engine());
    return player ? &player->object() : nullptr;
}

void CameraManager::changeCameraMenu() {
    SetPriority(vcam0, 1);
    SetPriority(vcam1, 0);
    SetPriority(vcam2, 0);
    SetPriority(vcam3, 0);
}

void CameraManager::changeCameraDraw() {
    SetPriority(vcam0, 0);
    SetPriority(vcam1, 1);
    SetPriority(vcam2, 0);
    SetPriority(vcam3, 0);
    StartRoutine(HintButtonDelay());
}

void CameraManager::changeCameraRun() {
    if (vcam2) vcam2->follow = PlayerObject();
    SetPriority(vcam0, 0);
    SetPriority(vcam1, 0);
    SetPriority(vcam2, 1);
    SetPriority(vcam3, 0);
}

// PathMover::checkState calls this every frame once the run has ended, so it has to stay
// repeatable: a routine started here would pile up frame by frame.
void CameraManager::faceCamera() {
    SetPriority(vcam0, 0);
    if (vcam3) vcam3->follow = PlayerObject();
    SetPriority(vcam1, 0);
    SetPriority(vcam2, 0);
    SetPriority(vcam3, 1);
}

ink::Routine CameraManager::HintButtonDelay() {
    co_await ink::WaitSeconds(kHintButtonDelay);
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->ShowHintButton(true);
}

void CameraManager::zoomOutCamera() {
    // Only one widening may run, since two would both write the field of view; a restart begins
    // from the angle reached so far.
    if (_disolveCoroutine && engine().scheduler.IsRunning(_disolveCoroutine)) StopRoutine(_disolveCoroutine);
    _disolveCoroutine = StartRoutine(ChangeFieldOfView(vcam3, kZoomOutDegrees, kZoomOutSeconds));
}

ink::Routine CameraManager::ChangeFieldOfView(ink::Weak<ink::VirtualCamera> cam, float increase, float duration) {
    engine().log.Trace("Cam out");
    if (!cam) co_return;
    float start = cam->fieldOfView;
    float t = 0;
    while (t < duration) {
        // The camera may be destroyed while the routine is suspended, so it is checked again on
        // each pass.
        if (!cam) co_return;
        // Measured from the starting angle rather than added up: 0.25 s into a 0.5 s widening by
        // 10 degrees gives start + 5.
        cam->fieldOfView = start + std::clamp(t / duration, 0.0f, 1.0f) * increase;
        co_await ink::NextFrame();
        t += engine().time.deltaTime;
    }
}

ink::Routine CameraManager::ShakeCamera(float _amount, float _duration) {
    ink::Weak<ink::VirtualCamera> cam = vcam3;
    // A player who asked for reduced motion gets the finale without the shaking.
    DataManager* d = DataManager::Instance();
    // Only the strength drops to 0; the wait below keeps its full length, so the routine's timing
    // is unchanged.
    if (d && d->IsReducedMotionOn()) _amount = 0;
    if (cam) cam->noise.amplitudeGain = _amount;
    co_await ink::WaitSeconds(_duration);
    if (cam) cam->noise.amplitudeGain = 0;
}

void CameraManager::CallShakeCoroutine(float _amount, float _duration) { StartRoutine(ShakeCamera(_amount, _duration)); }

}  // namespace inkway
