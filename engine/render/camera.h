// A perspective camera. The main camera is the first enabled Camera tagged
// "MainCamera", else the first enabled Camera. Screen points are pixels with the
// origin at the bottom left of engine.screenSize; viewport points are 0..1.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace ink {

class Camera : public Component {
    INK_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.62f, 0.80f, 0.93f, 1};
    static void Describe(auto& t) {
        t.field("fieldOfView", &Camera::fieldOfView);
        t.field("nearClipPlane", &Camera::nearClipPlane);
        t.field("farClipPlane", &Camera::farClipPlane);
        t.field("backgroundColor", &Camera::backgroundColor);
    }
    std::string Validate() const override;

    static Camera* main(Engine& e);

    float aspect() const;  // of engine.screenSize
    Vec2 pixelSize() const;
    // World to eye space (eye looks down -Z; +X of the camera is screen right).
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    // x, y in 0..1 (origin bottom left); z = distance in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // x, y in pixels; z = distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Screen pixel x, y at distance z in front of the camera, to world.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
};

// The same maths without a component, for a pose (rig blends, tests).
struct CameraPose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;
};
Mat4 WorldToCamera(Vec3 position, Quat rotation);

// Where a camera of this rotation and lens (vertical field of view in degrees, width over
// height) stands so that every point shows inside the viewport rectangle areaMin..areaMax
// (0..1, origin bottom left) and at least `nearest` in front of it, as close to the points
// as that allows and centred on them along the looser axis. False (position unchanged)
// with no points or an area of no size.
bool FramePoints(const std::vector<Vec3>& points, Quat rotation, float fieldOfView, float aspect, Vec2 areaMin,
                 Vec2 areaMax, float nearest, Vec3& position);

}  // namespace ink
