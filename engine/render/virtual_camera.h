// The virtual-camera rig. Virtual cameras are placed like cameras and may follow a
// target (with an offset and damping), look at a target, set the lens field of view
// and shake with smooth noise. The CameraBrain on the main camera makes the live one
// (highest priority among enabled ones; on a tie the most recently enabled) drive the
// camera, blending from the previous live camera over `blendTime` with `blendEase`.
// The rig runs after every LateUpdate (the renderer's OnAfterLateUpdate).
#pragma once
#include <cstdint>

#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/tween/ease.h"

namespace ink {

// Smooth shake: position in world units and rotation in degrees, scaled by the gains.
struct CameraNoise {
    float amplitudeGain = 0;
    float frequencyGain = 1;
    float positionAmplitude = 0.05f;  // units at gain 1
    float rotationAmplitude = 0.6f;   // degrees at gain 1
    float frequency = 1.5f;           // cycles per second at gain 1
    static void Describe(auto& t) {
        t.field("amplitudeGain", &CameraNoise::amplitudeGain);
        t.field("frequencyGain", &CameraNoise::frequencyGain);
        t.field("positionAmplitude", &CameraNoise::positionAmplitude);
        t.field("rotationAmplitude", &CameraNoise::rotationAmplitude);
        t.field("frequency", &CameraNoise::frequency);
    }
};

class VirtualCamera : public Component {
    INK_COMPONENT(VirtualCamera, Component)
public:
    int priority = 10;
    Weak<Object> follow;
    Vec3 followOffset{0, 10, -10};  // world-space offset from the follow target
    float damping = 0;              // seconds to close most of the gap; 0 = rigid
    Weak<Object> lookAt;
    float fieldOfView = 60;
    CameraNoise noise;
    static void Describe(auto& t) {
        t.field("priority", &VirtualCamera::priority);
        t.field("follow", &VirtualCamera::follow);
        t.field("followOffset", &VirtualCamera::followOffset);
        t.field("damping", &VirtualCamera::damping);
        t.field("lookAt", &VirtualCamera::lookAt);
        t.field("fieldOfView", &VirtualCamera::fieldOfView);
        t.field("noise", &VirtualCamera::noise);
    }
    std::string Validate() const override;
    void OnEnable() override;

    // Moves the camera's own object after its targets (called by the brain each frame).
    void UpdateRig(float dt);
    // The pose this camera asks for this frame, noise included.
    CameraPose pose() const;
    uint64_t enableStamp() const { return enableStamp_; }
    bool live() const;

private:
    friend class CameraBrain;
    uint64_t enableStamp_ = 0;
    float noiseTime_ = 0;
    bool placed_ = false;  // damping starts from the target on the first update
};

class CameraBrain : public Component {
    INK_COMPONENT(CameraBrain, Component)
public:
    float blendTime = 1.0f;  // default blend; 0 = cut
    Ease blendEase = Ease::InOutSine;
    bool ignoreTimeScale = false;
    static void Describe(auto& t) {
        t.field("blendTime", &CameraBrain::blendTime);
        t.field("blendEase", &CameraBrain::blendEase);
        t.field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    }

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool blending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
    // Runs the rig for this frame: picks the live camera and poses the main camera.
    void UpdateRig();
    // The live camera among the enabled ones (highest priority, latest enabled on ties).
    static VirtualCamera* PickLive(Engine& e);

private:
    Weak<VirtualCamera> live_;
    Weak<VirtualCamera> from_;
    CameraPose fromPose_;
    float blendElapsed_ = 0, blendDuration_ = 0;
    CameraPose last_;
    bool hasLast_ = false;
    std::vector<VirtualCamera*> rigs_;  // this frame's, kept for its storage
};

}  // namespace ink
