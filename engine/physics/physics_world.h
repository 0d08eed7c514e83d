// The physics of a scene on Bullet: steps bodies at the loop's fixed step, carries
// colliders moved by the game, reports trigger and contact begins and pointer presses
// to components, and answers ray casts and sphere overlaps against layer masks.
// Created on first use by any collider or body (PhysicsWorld::Of), or up front with
// EnablePhysics. Queries see the world as of the last physics step (or SyncTransforms).
//
// Begins are reported once per touch, to every component of both objects (disabled
// ones too, so that a touch can wake them): a trigger pair when one side is a trigger
// and a side has a body or has been moved by its transform; a solid contact when a
// side is a dynamic body. Colliders on child objects of a body ride along with it as
// triggers and query targets, but only the body's own object's colliders push.
#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

class btDiscreteDynamicsWorld;

namespace ink {

class Engine;
class Object;
class Collider;
class Rigidbody;
class Joint;

// A solid contact as a component sees it: `collider` is the other side's.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other side's attached body, if any
    Object* object = nullptr;        // the other side's object
    Vec3 point;
    Vec3 normal;            // from the other collider toward this one
    Vec3 relativeVelocity;  // other's velocity minus this one's, at the contact
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

// Whether a query reports trigger colliders; UseGlobal follows queriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

class PhysicsWorld : public System {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    explicit PhysicsWorld(Engine& e);
    ~PhysicsWorld() override;

    // The engine's world, made on first call.
    static PhysicsWorld& Of(Engine& e);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    // Whether queries that do not say otherwise report trigger colliders.
    bool queriesHitTriggers = true;
    // Every layer but "Ignore Raycast": the mask of queries that name none.
    uint32_t defaultRaycastLayers() const;

    // Closest hit along the ray within maxDist (infinity allowed).
    bool Raycast(Vec3 origin, Vec3 dir, float maxDist, uint32_t mask, RaycastHit& out,
                 QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    bool Raycast(Vec3 origin, Vec3 dir, RaycastHit& out, float maxDist = kInfinity) const {
        return Raycast(origin, dir, maxDist, defaultRaycastLayers(), out);
    }
    // Every collider along the ray, one hit each, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 dir, float maxDist, uint32_t mask,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 dir, float maxDist = kInfinity) const {
        return RaycastAll(origin, dir, maxDist, defaultRaycastLayers());
    }
    // Colliders touching the sphere, in the order they were first enabled.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t mask,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // The same into `out` (emptied first), which keeps its storage between calls.
    void OverlapSphere(Vec3 center, float radius, uint32_t mask, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius) const {
        return OverlapSphere(center, radius, defaultRaycastLayers());
    }

    // What the queries meet changes (a collider is added, removed, moved or reshaped):
    // the stamp of the latest change, and whether anything on `mask` changed inside the
    // box (x and z; every height counts) after `stamp`. A result worked out from queries
    // stays true until then: the vision cones keep their fans on it.
    uint64_t changeStamp() const;
    bool ChangedSince(uint64_t stamp, Vec3 min, Vec3 max, uint32_t mask) const;

    // Carries every collider moved by its transform into the world now, so that
    // queries made before the next step see it.
    void SyncTransforms();

    // The Bullet world itself, for tools and benchmarks.
    btDiscreteDynamicsWorld* bulletWorld() const;
    int colliderCount() const;
    // Joints holding bodies together in the world right now.
    int holdingJointCount() const;
    bool IsHolding(const Joint& j) const;
    // Enabled colliders, in the order they were first enabled.
    const std::vector<Collider*>& colliders() const;

    // ---- System ----
    void OnFrameBegin() override;
    void OnPhysicsStep(float dt) override;
    void OnSceneUnloaded() override;
    void OnAfterFixedHooks() override;

    // ---- components (internal) ----
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    // The object's Bullet objects are rebuilt before the next step or query.
    void Register(Joint* j);
    void Unregister(Joint* j);
    void MarkDirty(Object& o);
    void Forget(Collider* c);
    void Forget(Rigidbody* b);

    struct Impl;

private:
    Engine& e_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
};

// Makes sure the engine has a physics world and answers it.
inline PhysicsWorld& EnablePhysics(Engine& e) { return PhysicsWorld::Of(e); }

}  // namespace ink
