// Switches the level's four virtual cameras by priority (menu, drawing, run, face),
// shakes the face view during the finale's taps and widens it when the shield appears.
// The wanted camera gets priority 1, the other three 0.
#pragma once
#include "engine/render/virtual_camera.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class CameraManager : public ink::Component {
    INK_COMPONENT(CameraManager, ink::Component)
public:
    static CameraManager* Instance() { return instance_.get(); }

    ink::Weak<ink::VirtualCamera> vcam0;  // menu
    ink::Weak<ink::VirtualCamera> vcam1;  // drawing
    ink::Weak<ink::VirtualCamera> vcam2;  // run: follows the character
    ink::Weak<ink::VirtualCamera> vcam3;  // face: follows the character; shakes, zooms out

    static constexpr float kHintButtonDelay = 1.2f;
    static constexpr float kZoomOutDegrees = 10;
    static constexpr float kZoomOutSeconds = 0.5f;

    static void Describe(auto& t) {
        t.field("vcam0", &CameraManager::vcam0);
        t.field("vcam1", &CameraManager::vcam1);
        t.field("vcam2", &CameraManager::vcam2);
        t.field("vcam3", &CameraManager::vcam3);
        t.method("changeCameraMenu", &CameraManager::changeCameraMenu);
        t.method("changeCameraDraw", &CameraManager::changeCameraDraw);
        t.method("changeCameraRun", &CameraManager::changeCameraRun);
        t.method("faceCamera", &CameraManager::faceCamera);
        t.method("zoomOutCamera", &CameraManager::zoomOutCamera);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void changeCameraMenu();
    void changeCameraDraw();  // also starts the hint-button delay
    void changeCameraRun();
    void faceCamera();
    void zoomOutCamera();
    // Start with StartRoutine(ShakeCamera(...)) on this component.
    ink::Routine ShakeCamera(float _amount, float _duration);
    void CallShakeCoroutine(float _amount, float _duration);

    ink::RoutineHandle disolveCoroutine() const { return _disolveCoroutine; }

private:
    static void SetPriority(const ink::Weak<ink::VirtualCamera>& cam, int p);
    ink::Object* PlayerObject() const;
    ink::Routine HintButtonDelay();
    ink::Routine ChangeFieldOfView(ink::Weak<ink::VirtualCamera> cam, float increase, float duration);

    static inline ink::Weak<CameraManager> instance_;
    ink::RoutineHandle _disolveCoroutine;
};

}  // namespace inkway
