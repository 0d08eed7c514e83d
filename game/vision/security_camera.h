// The body of a security camera: the character walking into its trigger volume raises
// the alarm (alert look, chase event, red alert, vibration, warning sound).
#pragma once
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace inkway {

class SecurityCamera : public ink::Component {
    INK_COMPONENT(SecurityCamera, ink::Component)
private:
    ink::Weak<ink::MeshRenderer> _renderer;
    ink::MaterialRef _alertMAT;

public:
    static void Describe(auto& t) {
        t.field("_alertMAT", &SecurityCamera::_alertMAT);
        t.method("TurnOffCameras", &SecurityCamera::TurnOffCameras);
        t.method("DisableCameras", &SecurityCamera::DisableCameras);
    }

    void Start() override;
    void OnTriggerEnter(ink::Collider& other) override;
    void TurnOffCameras();
    // Only the switch-off with identifier 0 reaches cameras.
    void DisableCameras(int triggerID);

    ink::MeshRenderer* renderer() const { return _renderer.get(); }
};

}  // namespace inkway
