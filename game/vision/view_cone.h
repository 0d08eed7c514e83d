// The geometry every vision cone shares: the fan of sight rays cut short by obstacles
// (with the bisection that finds a wall's edge between two rays) and the sight test of
// one target. FieldOfViewPlayer, FieldOfView and FieldOfViewMeleeEnemy each hold one.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/fan_mesh.h"

namespace ink {
class Collider;
class Mesh;
class PhysicsWorld;
class Transform;
}  // namespace ink

namespace inkway {

// One sight ray: whether it met an obstacle, where it ended, how long it was and its
// global angle (degrees).
struct ViewCastInfo {
    bool hit = false;
    ink::Vec3 point;
    float dst = 0;
    float angle = 0;
    ViewCastInfo() = default;
    ViewCastInfo(bool hit_, ink::Vec3 point_, float dst_, float angle_) : hit(hit_), point(point_), dst(dst_), angle(angle_) {}
};

// The two sides of an edge found between two neighbouring rays (world positions).
struct EdgeInfo {
    ink::Vec3 pointA;
    ink::Vec3 pointB;
    EdgeInfo() = default;
    EdgeInfo(ink::Vec3 a, ink::Vec3 b) : pointA(a), pointB(b) {}
};

// The designer values a cone is drawn and searched with.
struct ConeSettings {
    float viewRadius = 0;
    float viewAngle = 0;
    uint32_t targetMask = 0;
    uint32_t obstacleMask = 0;
    float meshResolution = 0;
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0;
    bool operator==(const ConeSettings&) const = default;
};

// The settings of any cone component (its first eight fields have the same names).
template <class C>
ConeSettings SettingsOf(const C& c) {
    ConeSettings s;
    s.viewRadius = c.viewRadius;
    s.viewAngle = c.viewAngle;
    s.targetMask = c.targetMask.value;
    s.obstacleMask = c.obstacleMask.value;
    s.meshResolution = c.meshResolution;
    s.edgeResolveIterations = c.edgeResolveIterations;
    s.edgeDstThreshold = c.edgeDstThreshold;
    return s;
}

// For tests and benchmarks: with `check` set, every fan a cone keeps is also cast
// afresh and compared point for point; the counts are over every cone.
struct ConeReuseCheck {
    bool check = false;
    uint64_t draws = 0, reuses = 0, mismatches = 0;
};

class ViewCone {
public:
    static constexpr float kDeg2Rad = 0.017453292f;
    static constexpr float kRad2Deg = 57.29578f;
    // Squared length below which a point counts as the zero vector (1e-5 squared).
    static constexpr float kZeroSqr = 9.9999994e-11f;

    // viewAngle x meshResolution rounded half to even; below 1 nothing is drawn.
    static int StepCount(float viewAngle, float meshResolution);
    // (sin a, 0, cos a) of the angle in degrees.
    static ink::Vec3 Direction(float globalAngle);
    // The same for an angle that is global or relative to the watcher's yaw.
    static ink::Vec3 DirFromAngle(const ink::Transform& watcher, float angleInDegrees, bool angleIsGlobal);
    // v / |v|, or the zero vector when |v| <= 1e-5.
    static ink::Vec3 Normalize(ink::Vec3 v);
    // Unsigned angle between two directions in degrees (0 when either is zero).
    static float Angle(ink::Vec3 from, ink::Vec3 to);

    // Rebuilds `mesh` as the fan seen from `watcher` (vertices in its local space). A
    // fan whose watcher, settings and mesh are as they were, and near which nothing on
    // the obstacle layers has changed since it was cast, is kept as it stands: casting
    // again would meet the very same colliders in the very same places.
    void Draw(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, ink::Mesh& mesh);
    ViewCastInfo ViewCast(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, float globalAngle);
    EdgeInfo FindEdge(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s,
                      ViewCastInfo minViewCast, ViewCastInfo maxViewCast);
    EdgeInfo FindEdge(ink::PhysicsWorld& world, ink::Vec3 origin, const ConeSettings& s, ViewCastInfo minViewCast,
                      ViewCastInfo maxViewCast);

    // Colliders on the target layers inside the radius, within the half-angle
    // (strictly) and in clear sight, in the order the physics returns them; `seen` is
    // called with each one's collider. The collider list is kept between searches.
    template <class F>
    void Search(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, F&& seen);

    // The world points of the last Draw, in order of increasing angle.
    const std::vector<ink::Vec3>& points() const { return fan_.points(); }
    // Sight rays cast so far (the fan's and the edge searches').
    uint64_t raysCast() const { return rays_; }
    // When set, the global angle of every sight ray of Draw is appended (benchmarks
    // replay the same rays on bare Bullet).
    void RecordAngles(std::vector<float>* out) { angleLog_ = out; }
    // Whether the last Draw kept the fan it had; the next Draw casts afresh.
    bool reused() const { return reused_; }
    void Invalidate() { built_.valid = false; }

    static inline ConeReuseCheck reuseCheck;

private:
    bool InSight(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, ink::Collider& c);

    ViewCastInfo Cast(ink::PhysicsWorld& world, ink::Vec3 origin, const ConeSettings& s, float globalAngle);
    void CastFan(ink::PhysicsWorld& world, ink::Vec3 origin, float yaw, const ConeSettings& s, ink::FanBuilder& into);

    // What the kept fan was cast from.
    struct Built {
        bool valid = false;
        ConeSettings s;
        ink::Vec3 origin;
        float yaw = 0;
        ink::Mat4 toLocal;
        const ink::Mesh* mesh = nullptr;
        bool triggers = false;
        uint64_t stamp = 0;  // the world's change stamp when it was cast
    };

    ink::FanBuilder fan_;
    Built built_;
    bool reused_ = false;
    std::vector<ink::Collider*> found_;
    std::vector<float>* angleLog_ = nullptr;
    uint64_t rays_ = 0;
};

void OverlapTargets(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s,
                    std::vector<ink::Collider*>& out);

template <class F>
void ViewCone::Search(ink::PhysicsWorld& world, const ink::Transform& watcher, const ConeSettings& s, F&& seen) {
    OverlapTargets(world, watcher, s, found_);
    for (size_t i = 0; i < found_.size(); ++i)
        if (InSight(world, watcher, s, *found_[i])) seen(*found_[i]);
}

}  // namespace inkway
