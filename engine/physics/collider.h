// Colliders: the shapes of an object for physics. A collider on an object with a
// Rigidbody moves with that body; one without is static and follows its object's
// transform. Enabling/disabling the component (or its object) adds/removes it.
#pragma once
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

class btCollisionShape;

namespace ink {

class Rigidbody;
struct ColliderState;

class Collider : public Component {
    INK_COMPONENT(Collider, Component)
public:
    bool isTrigger = false;
    Vec3 center;  // in the object's local space

    static void Describe(auto& t) {
        t.field("isTrigger", &Collider::isTrigger);
        t.field("center", &Collider::center);
    }

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    // A trigger reports overlaps instead of pushing; may change at any time.
    void SetTrigger(bool on) { isTrigger = on; }
    // World axis-aligned box around the collider, from its object's current transform.
    virtual Bounds bounds() const;
    // The point of the collider nearest to `p` (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const;
    // The body this collider moves with: its object's, else the nearest parent's.
    Rigidbody* attachedRigidbody() const;

    // ---- shape (implemented by each kind) ----
    // Shape parameters; a change rebuilds the Bullet shape.
    using ShapeKey = std::array<float, 6>;
    virtual ShapeKey shapeKey() const = 0;
    // A new Bullet shape for the given world scale; `inBody`: part of a moving body
    // (concave meshes become convex hulls there).
    virtual btCollisionShape* CreateShape(Vec3 scale, bool inBody) const = 0;
    // Triangles in world space (navigation mesh building).
    virtual void WorldTriangles(std::vector<Vec3>& out) const;

    // The collider's frame in the world: origin at `center`, the object's rotation,
    // and the object's world scale (absolute).
    Vec3 worldCenter() const;
    Vec3 worldScale() const;

    // Internal: the world's record and creation order.
    ColliderState* state_ = nullptr;
    uint64_t serial_ = 0;

protected:
    // Local (object space, unscaled) box around the shape, relative to `center`.
    virtual Bounds localBounds() const = 0;
    // Closest point in the collider's own frame (origin at center, scale applied).
    virtual Vec3 ClosestLocal(Vec3 p, Vec3 scale) const = 0;
};

class BoxCollider : public Collider {
    INK_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};
    static void Describe(auto& t) { t.field("size", &BoxCollider::size); }
    std::string Validate() const override;
    ShapeKey shapeKey() const override { return {size.x, size.y, size.z, center.x, center.y, center.z}; }
    btCollisionShape* CreateShape(Vec3 scale, bool inBody) const override;

protected:
    Bounds localBounds() const override { return {{}, size * 0.5f}; }
    Vec3 ClosestLocal(Vec3 p, Vec3 scale) const override;
};

class SphereCollider : public Collider {
    INK_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f;
    static void Describe(auto& t) { t.field("radius", &SphereCollider::radius); }
    std::string Validate() const override;
    ShapeKey shapeKey() const override { return {radius, 0, 0, center.x, center.y, center.z}; }
    btCollisionShape* CreateShape(Vec3 scale, bool inBody) const override;
    Bounds bounds() const override;

protected:
    Bounds localBounds() const override { return {{}, Vec3{radius, radius, radius}}; }
    Vec3 ClosestLocal(Vec3 p, Vec3 scale) const override;
};

// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z); height is the
// whole length, caps included.
class CapsuleCollider : public Collider {
    INK_COMPONENT(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    static void Describe(auto& t) {
        t.field("radius", &CapsuleCollider::radius);
        t.field("height", &CapsuleCollider::height);
        t.field("direction", &CapsuleCollider::direction);
    }
    std::string Validate() const override;
    ShapeKey shapeKey() const override { return {radius, height, float(direction), center.x, center.y, center.z}; }
    btCollisionShape* CreateShape(Vec3 scale, bool inBody) const override;
    // Scaled radius and half length of the core segment for a world scale.
    void Scaled(Vec3 scale, float& r, float& halfSegment) const;
    Bounds bounds() const override;

protected:
    Bounds localBounds() const override;
    Vec3 ClosestLocal(Vec3 p, Vec3 scale) const override;
};

// A static triangle mesh (convex hull when part of a moving body). With no vertices
// it is the unit box's surface.
class MeshCollider : public Collider {
    INK_COMPONENT(MeshCollider, Collider)
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    static void Describe(auto& t) {
        t.field("vertices", &MeshCollider::vertices);
        t.field("indices", &MeshCollider::indices);
    }
    std::string Validate() const override;
    // Replaces the mesh; the world rebuilds the shape before the next step.
    void SetMesh(std::vector<Vec3> v, std::vector<int> i);
    ShapeKey shapeKey() const override {
        return {float(vertices.size()), float(indices.size()), float(version_), center.x, center.y, center.z};
    }
    btCollisionShape* CreateShape(Vec3 scale, bool inBody) const override;
    void WorldTriangles(std::vector<Vec3>& out) const override;
    Bounds bounds() const override;

protected:
    Bounds localBounds() const override;
    Vec3 ClosestLocal(Vec3 p, Vec3 scale) const override;

private:
    void Mesh(std::vector<Vec3>& v, std::vector<int>& i) const;
    int version_ = 0;
};

}  // namespace ink
