/*
 * Each frame the brain moves the virtual cameras' own objects, picks one as live and writes its
 * pose to the object the brain sits on. The brain's UpdateRig runs the cameras' UpdateRig first,
 * so pose() then reads fresh placements. Noise is added only in pose(), on a copy, so shake never
 * builds up in a camera's transform. A change of live camera starts a blend from the old camera,
 * or from the last written pose if a blend was already running.
 */
#include "engine/render/virtual_camera.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(VirtualCamera)
INK_REGISTER(CameraBrain)

namespace {

uint64_t NextEnableStamp() {
    static uint64_t counter = 0;
    return ++counter;
}

float Hash(int i, int channel) {
    uint32_t h = uint32_t(i) * 374761393u + uint32_t(channel) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffff) / float(0xffffff) * 2 - 1;
}

// Smooth value noise in [-1, 1]: random values at whole numbers, eased in between.
float SmoothNoise(float t, int channel) {
    float f = std::floor(t);
    int i = int(f);
    float u = t - f;
    // Quintic easing: slope and curvature are zero at both ends, so the noise has no kinks at
    // whole numbers; u = 0.5 stays 0.5.
    u = u * u * u * (u * (u * 6 - 15) + 10);
    return Lerp(Hash(i, channel), Hash(i + 1, channel), u);
}

CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
    return {Lerp(a.position, b.position, t), Quat::Slerp(a.rotation, b.rotation, t), Lerp(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace

std::string VirtualCamera::Validate() const {
    if (!(fieldOfView > 0 && fieldOfView < 180)) return "fieldOfView: must be between 0 and 180 degrees";
    if (damping < 0) return "damping: must not be negative";
    return {};
}

void VirtualCamera::OnEnable() {
    // Enabling again takes a newer stamp, so this camera then wins ties in PickLive; clearing
    // placed_ makes the next update snap to the target.
    enableStamp_ = NextEnableStamp();
    placed_ = false;
}

bool VirtualCamera::live() const {
    auto* cam = Camera::main(engine());
    auto* brain = cam ? cam->GetComponent<CameraBrain>() : nullptr;
    return brain && brain->liveCamera() == this;
}

void VirtualCamera::UpdateRig(float dt) {
    Transform& t = transform();
    if (Object* f = follow.get()) {
        Vec3 target = f->transform().position() + followOffset;
        if (damping <= 0 || !placed_ || dt <= 0) {
            t.SetPosition(target);
        } else {
            // Frame-rate independent exponential approach.
            float k = 1 - std::exp(-dt * 4.0f / damping);
            // The gap shrinks by exp(-4) over `damping` seconds, leaving about 2%. With damping 1
            // and dt 0.1, k is about 0.33, so a third of the gap closes.
            t.SetPosition(Lerp(t.position(), target, k));
        }
    }
    if (Object* l = lookAt.get()) {
        Vec3 d = l->transform().position() - t.position();
        // Closer than 0.0001 units there is no usable direction, so the old rotation stays.
        if (d.SqrMagnitude() > 1e-8f) t.SetRotation(Quat::LookRotation(d));
    }
    placed_ = true;
    // Adding up the phase lets the frequency change in mid-shake without a jump in the noise.
    noiseTime_ += dt * noise.frequency * noise.frequencyGain;
}

CameraPose VirtualCamera::pose() const {
    CameraPose p{transform().position(), transform().rotation(), fieldOfView};
    float g = noise.amplitudeGain;
    if (g != 0) {
        float s = noiseTime_;
        Quat q = p.rotation;
        Vec3 off{SmoothNoise(s, 0), SmoothNoise(s, 1), SmoothNoise(s, 2)};
        p.position += (q * off) * (noise.positionAmplitude * g);
        float ra = noise.rotationAmplitude * g;
        p.rotation = q * Quat::Euler(SmoothNoise(s, 3) * ra, SmoothNoise(s, 4) * ra, SmoothNoise(s, 5) * ra * 0.5f);
    }
    return p;
}

VirtualCamera* CameraBrain::PickLive(Engine& e) {
    VirtualCamera* best = nullptr;
    for (auto* c : e.OfType(ComponentType<VirtualCamera>())) {
        auto* v = static_cast<VirtualCamera*>(c);
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->enableStamp() > best->enableStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::UpdateRig() {
    Engine& e = engine();
    float dt = ignoreTimeScale ? e.time.unscaledDeltaTime : e.time.deltaTime;
    auto* cam = GetComponent<Camera>();
    e.FindObjectsOfType(rigs_);
    for (auto* v : rigs_) v->UpdateRig(dt);

    VirtualCamera* now = PickLive(e);
    if (!now) {
        live_ = nullptr;
        return;  // no rig: the camera stays where it is
    }
    if (now != live_.get()) {
        if (hasLast_ && blendTime > 0) {
            fromPose_ = last_;  // from what was on screen, even mid-blend
            // Must run before blendElapsed_ and live_ change, as blending() and live_ still
            // describe the old state here. In mid-blend from_ is cleared, which freezes the start
            // at fromPose_.
            from_ = live_.get() && !blending() ? live_.get() : nullptr;
            blendElapsed_ = 0;
            blendDuration_ = blendTime;
        } else {
            blendDuration_ = 0;
        }
        live_ = now;
    } else if (blending()) {
        blendElapsed_ += dt;
    }

    CameraPose target = now->pose();
    CameraPose out = target;
    if (blending()) {
        // The camera we leave keeps moving while we blend away from it.
        CameraPose a = from_ ? from_->pose() : fromPose_;
        // On the frame of the switch blendElapsed_ is 0, so the blend starts at its beginning;
        // blending() has already ruled out a zero duration.
        float k = EaseValue(blendEase, std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f));
        out = Blend(a, target, k);
    }
    transform().SetPositionAndRotation(out.position, out.rotation);
    if (cam) cam->fieldOfView = out.fieldOfView;
    last_ = out;
    hasLast_ = true;
}

}  // namespace ink
