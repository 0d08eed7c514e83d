/*
 * Casts a fan of rays around a watcher, turns their end points into a mesh and tests whether
 * single targets are in sight. Draw first decides whether the last fan still holds; if not,
 * CastFan sweeps the opening through Cast and calls FindEdge wherever two neighbouring rays
 * disagree. InSight works apart from the fan, with one ray per candidate that passes the angle
 * test. Both paths add to the same ray count.
 */
#include "game/vision/view_cone.h"

#include <cmath>
#include <cstring>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace inkway {

int ViewCone::StepCount(float viewAngle, float meshResolution) {
    double x = double(viewAngle * meshResolution);
    if (!std::isfinite(x) || x < 0.5 || x > 1e6) return 0;  // nothing sensible to draw
    double r = std::floor(x + 0.5);
    // Adding a half and flooring rounds ties up, so an odd result steps back: 2.5 gives 3 and then
    // 2, while 3.5 gives 4 and stays.
    if (r - x == 0.5 && std::fmod(r, 2.0) != 0) r -= 1;  // a tie goes to the even integer
    return int(r);
}

ink::Vec3 ViewCone::Direction(float globalAngle) {
    float a = globalAngle * kDeg2Rad;
    return {std::sin(a), 0, std::cos(a)};
}

ink::Vec3 ViewCone::DirFromAngle(const ink::Transform& watcher, float angleInDegrees, bool angleIsGlobal) {
    if (!angleIsGlobal) angleInDegrees += watcher.yaw();
    return Direction(angleInDegrees);
}

ink::Vec3 ViewCone::Normalize(ink::Vec3 v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : ink::Vec3{};
}

float ViewCone::Angle(ink::Vec3 from, ink::Vec3 to) {
    float d = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (d < 1e-15f) return 0;
    // Rounding can push the cosine of parallel directions just past 1, where acos would return
    // NaN.
    return std::acos(std::clamp(ink::Dot(from, to) / d, -1.0f, 1.0f)) * kRad2Deg;
}

ViewCastInfo ViewCone::ViewCast(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s,
                                float globalAngle) {
    return Cast(world, watcher.position(), s, globalAngle);
}

ViewCastInfo ViewCone::Cast(ink::PhysicsWorld& world, ink::Vec3 origin, const ConeSettings& s, float globalAngle) {
    ink::Vec3 dir = Direction(globalAngle);
    ++rays_;
    if (angleLog_) angleLog_->push_back(globalAngle);
    ink::RaycastHit hit;
    if (world.Raycast(origin, dir, s.viewRadius, s.obstacleMask, hit))
        return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
    // A miss reports the full radius as its distance, so two misses never differ in length.
    return ViewCastInfo(false, origin + dir * s.viewRadius, s.viewRadius, globalAngle);
}

EdgeInfo ViewCone::FindEdge(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s,
                            ViewCastInfo minViewCast, ViewCastInfo maxViewCast) {
    return FindEdge(world, watcher.position(), s, minViewCast, maxViewCast);
}

// Bisects the angle between two rays that disagree, keeping minAngle on the side that matches the
// first ray. Each round halves the gap: rays 2 degrees apart are 0.125 degrees apart after four
// rounds.
EdgeInfo ViewCone::FindEdge(ink::PhysicsWorld& world, ink::Vec3 origin, const ConeSettings& s, ViewCastInfo minViewCast,
                            ViewCastInfo maxViewCast) {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    // A side that no round moves keeps its zero point, which CastFan takes as nothing found and
    // leaves out.
    ink::Vec3 minPoint, maxPoint;
    for (int i = 0; i < s.edgeResolveIterations; ++i) {
        float angle = (maxAngle + minAngle) * 0.5f;
        ViewCastInfo cast = Cast(world, origin, s, angle);
        // Always against the first cast as passed in, never the latest one.
        bool exceeded = std::fabs(minViewCast.dst - cast.dst) > s.edgeDstThreshold;
        if (cast.hit == minViewCast.hit && !exceeded) {
            minAngle = angle;
            minPoint = cast.point;
        } else {
            maxAngle = angle;
            maxPoint = cast.point;
        }
    }
    return EdgeInfo(minPoint, maxPoint);
}

void ViewCone::CastFan(ink::PhysicsWorld& world, ink::Vec3 origin, float yaw, const ConeSettings& s,
                       ink::FanBuilder& into) {
    into.Clear();
    int steps = StepCount(s.viewAngle, s.meshResolution);
    if (steps < 1) return;
    float stepAngleSize = s.viewAngle / float(steps);
    ViewCastInfo oldViewCast;
    for (int i = 0; i <= steps; ++i) {
        // Worked out from i rather than summed, so rounding errors don't pile up. With yaw 0, an
        // opening of 90 and 45 steps, the 46 rays run from -45 to 45 degrees, 2 apart.
        float angle = (yaw + s.viewAngle * -0.5f) + stepAngleSize * float(i);
        ViewCastInfo newViewCast = Cast(world, origin, s, angle);
        if (i > 0) {
            bool exceeded = std::fabs(oldViewCast.dst - newViewCast.dst) > s.edgeDstThreshold;
            // Two hits whose distances jump by more than the threshold lie on different surfaces,
            // so the edge between them is searched for as well.
            if (oldViewCast.hit != newViewCast.hit || (oldViewCast.hit && newViewCast.hit && exceeded)) {
                EdgeInfo edge = FindEdge(world, origin, s, oldViewCast, newViewCast);
                if (!(edge.pointA.SqrMagnitude() < kZeroSqr)) into.Add(edge.pointA);
                if (!(edge.pointB.SqrMagnitude() < kZeroSqr)) into.Add(edge.pointB);
            }
        }
        // Added after the edge points, which lie at smaller angles, to keep the outline in angular
        // order.
        into.Add(newViewCast.point);
        oldViewCast = newViewCast;
    }
}

namespace {

// Compares bits, so 0 and -0 count as different; that costs at most a needless recast.
bool Same(const ink::Mat4& a, const ink::Mat4& b) { return std::memcmp(&a, &b, sizeof(ink::Mat4)) == 0; }
bool Same(ink::Vec3 a, ink::Vec3 b) { return std::memcmp(&a, &b, sizeof(ink::Vec3)) == 0; }

}  // namespace

void ViewCone::Draw(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, ink::Mesh& mesh) {
    // Nothing moves the watcher while its fan is cast, so its yaw and position are read
    // once rather than for every ray (the same values either way).
    float yaw = watcher.yaw();
    ink::Vec3 origin = watcher.position();
    ink::Mat4 toLocal = watcher.worldToLocal();
    bool triggers = world.queriesHitTriggers;
    ++reuseCheck.draws;
    // The rays stay inside the square around the disc of the reach.
    float r = s.viewRadius + 0.01f;
    // The world is asked for changes last, only once every cheaper comparison has held.
    reused_ = built_.valid && built_.s == s && Same(built_.origin, origin) && built_.yaw == yaw &&
              Same(built_.toLocal, toLocal) && built_.mesh == &mesh && built_.triggers == triggers &&
              !world.ChangedSince(built_.stamp, origin - ink::Vec3{r, 0, r}, origin + ink::Vec3{r, 0, r}, s.obstacleMask);
    if (reused_) {
        ++reuseCheck.reuses;
        if (reuseCheck.check) {
            static ink::FanBuilder fresh;
            uint64_t rays = rays_;
            CastFan(world, origin, yaw, s, fresh);
            // The checking cast must not show up in the ray count.
            rays_ = rays;
            if (fresh.points() != fan_.points()) ++reuseCheck.mismatches;
        }
        return;
    }
    // Taken before the rays go out, so a change made after this point counts as new at the next
    // Draw.
    built_.stamp = world.changeStamp();
    CastFan(world, origin, yaw, s, fan_);
    // The fan's points are in world space and the mesh is in the watcher's, which is why a changed
    // toLocal also forces a rebuild.
    fan_.Write(mesh, toLocal);
    built_ = {true, s, origin, yaw, toLocal, &mesh, triggers, built_.stamp};
}

void OverlapTargets(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s,
                    std::vector<ink::Collider*>& out) {
    world.OverlapSphere(watcher.position(), s.viewRadius, s.targetMask, out);
}

bool ViewCone::InSight(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, ink::Collider& c) {
    ink::Vec3 own = watcher.position();
    ink::Vec3 target = c.transform().position();
    // A target at the watcher's own position gives a zero direction, for which Angle returns 0, so
    // it passes the angle test for any positive opening.
    ink::Vec3 dirToTarget = Normalize(target - own);
    if (!(Angle(watcher.forward(), dirToTarget) < s.viewAngle / 2)) return false;
    float dstToTarget = ink::Distance(own, target);
    ink::RaycastHit hit;
    ++rays_;
    // The ray goes only as far as the target's position, so obstacles behind it don't count.
    return !world.Raycast(own, dirToTarget, dstToTarget, s.obstacleMask, hit);
}

}  // namespace inkway
