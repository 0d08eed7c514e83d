/*
 * Converts points between world space, viewport fractions and screen pixels for a perspective
 * camera, builds the matrices, and picks the main camera. The screen functions divide or multiply
 * by pixelSize and leave the rest to their viewport counterparts. Nothing is cached here except
 * the pick in main: every conversion reads the transform, the field of view and the screen size
 * afresh.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Camera)

std::string Camera::Validate() const {
    // The comparisons are negated so that NaN, which fails every comparison, is reported too.
    if (!(fieldOfView > 0 && fieldOfView < 180)) return "fieldOfView: must be between 0 and 180 degrees";
    if (!(nearClipPlane > 0)) return "nearClipPlane: must be above 0";
    if (!(farClipPlane > nearClipPlane)) return "farClipPlane: must be beyond nearClipPlane";
    return {};
}

Camera* Camera::main(Engine& e) {
    // Kept until a camera comes or goes; a kept pick stands while it is still tagged.
    // One picked for want of a tagged camera is looked for again each time.
    return e.CachedChoiceOfType<Camera>(
        [](const std::vector<Component*>& cams) -> Component* {
            for (auto* c : cams)
                if (c->object().CompareTag("MainCamera")) return c;
            // Without a tagged camera the first in the list wins, and an empty list gives null, so
            // callers must check.
            return cams.empty() ? nullptr : cams.front();
        },
        [](Camera* c) { return c->object().CompareTag("MainCamera"); });
}

Vec2 Camera::pixelSize() const {
    Vec2 s = engine().screenSize;
    // At least one pixel a side keeps the divisions by this size finite: a 0 x 0 screen counts as
    // 1 x 1, aspect 1.
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}

float Camera::aspect() const {
    Vec2 s = pixelSize();
    return s.x / s.y;
}

Mat4 WorldToCamera(Vec3 position, Quat rotation) {
    Vec3 r = rotation * Vec3::Right(), u = rotation * Vec3::Up(), f = rotation * Vec3::Forward();
    Mat4 m;
    m.at(0, 0) = r.x; m.at(0, 1) = r.y; m.at(0, 2) = r.z; m.at(0, 3) = -Dot(r, position);
    m.at(1, 0) = u.x; m.at(1, 1) = u.y; m.at(1, 2) = u.z; m.at(1, 3) = -Dot(u, position);
    // Forward is negated because eye space looks down -Z: a point 5 units ahead gets eye z = -5.
    m.at(2, 0) = -f.x; m.at(2, 1) = -f.y; m.at(2, 2) = -f.z; m.at(2, 3) = Dot(f, position);
    return m;
}

Mat4 Camera::worldToCameraMatrix() const { return WorldToCamera(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Ray Camera::ViewportPointToRay(Vec2 vp) const {
    Quat q = transform().rotation();
    float th = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // The forward part of d stays 1, so scaling d by a depth lands on the plane at that depth;
    // normalising it earlier would break this.
    Vec3 d = q * Vec3{(vp.x * 2 - 1) * th * aspect(), (vp.y * 2 - 1) * th, 1};
    // The ray starts on the near plane, like the usual engines'.
    return {transform().position() + d * nearClipPlane, d.Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec2 s = pixelSize();
    return ViewportPointToRay({screen.x / s.x, screen.y / s.y});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 e = worldToCameraMatrix().MultiplyPoint3x4(world);
    float depth = -e.z;
    float th = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // A point level with the camera would divide by zero, so depth is held off 0 with its sign
    // kept; the returned z is not adjusted.
    if (std::fabs(depth) < 1e-7f) depth = depth < 0 ? -1e-7f : 1e-7f;
    float nx = e.x / (depth * th * aspect()), ny = e.y / (depth * th);
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, -e.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
    Quat q = transform().rotation();
    float th = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    Vec3 d = q * Vec3{(vp.x * 2 - 1) * th * aspect(), (vp.y * 2 - 1) * th, 1};
    // z is depth along the forward axis, not length along the ray, which makes this the inverse of
    // WorldToViewportPoint.
    return transform().position() + d * vp.z;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 s = pixelSize();
    return ViewportToWorldPoint({screen.x / s.x, screen.y / s.y, screen.z});
}

}  // namespace ink
