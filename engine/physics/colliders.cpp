/*
 * Gives each kind of collider its Bullet shape, world box, closest point and triangles. The base
 * class answers world queries by moving them into the collider's frame and asking the kind's
 * localBounds and ClosestLocal; kinds that can do better than the corners of a box override
 * bounds. Enabling registers the collider with the PhysicsWorld, and disabling or destroying it
 * takes it out. Shapes are built around the origin without `center`, which worldCenter and the
 * triangle methods add.
 */
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace ink {

INK_TYPE(Collider)
INK_REGISTER(BoxCollider)
INK_REGISTER(SphereCollider)
INK_REGISTER(CapsuleCollider)
INK_REGISTER(MeshCollider)

namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComp(Vec3 v) { return std::max({v.x, v.y, v.z}); }
// Shapes never get a zero dimension, even from code that skipped validation.
float Pos(float v) { return std::max(v, 1e-4f); }

Bounds BoundsOf(const std::vector<Vec3>& pts) {
    // The box starts from the first point, not from zero, so that points far from the origin do
    // not stretch it back there.
    if (pts.empty()) return {};
    Vec3 lo = pts[0], hi = pts[0];
    for (auto& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::FromMinMax(lo, hi);
}

void BoxTriangles(Vec3 c, Vec3 e, std::vector<Vec3>& out) {
    Vec3 v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = c + Vec3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
    // Corner bits 0, 1 and 2 choose +x, +y and +z, so corner 5 is (+x, -y, +z). Each triangle
    // winds counter-clockwise seen from outside; a flipped one would turn its normal inward, and a
    // floor would no longer face up.
    static const int f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                 {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (auto& t : f)
        for (int k : t) out.push_back(v[k]);
}

// A triangle mesh shape that owns its triangles.
struct OwnedMeshShape : btBvhTriangleMeshShape {
    // Bullet's shape only points at the triangles and does not free them, so they must live as
    // long as the shape and go with it.
    btTriangleMesh* mesh;
    explicit OwnedMeshShape(btTriangleMesh* m) : btBvhTriangleMeshShape(m, true), mesh(m) {}
    ~OwnedMeshShape() override { delete mesh; }
};

std::string Positive(const char* field, float v) {
    if (v > 0) return {};
    return std::string(field) + ": must be positive (got " + std::to_string(v) + ")";
}

}  // namespace

// ---- Collider --------------------------------------------------------------

Collider::~Collider() {
    // The derived part is already destroyed here, so Forget must not reach shapeKey, CreateShape
    // or other methods of the kind.
    if (state_)
        if (auto* w = engine().GetSystem<PhysicsWorld>()) w->Forget(this);
}

void Collider::OnEnable() { PhysicsWorld::Of(engine()).Register(this); }
void Collider::OnDisable() {
    if (auto* w = engine().GetSystem<PhysicsWorld>()) w->Unregister(this);
}

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center); }
// Absolute, so a mirrored object does not give negative half extents or radii.
Vec3 Collider::worldScale() const { return Abs(transform().lossyScale()); }

// Boxes the eight transformed corners, so a rotated shape gets a larger box: a unit cube turned 45
// degrees about y reaches 0.707 along x, not 0.5.
Bounds Collider::bounds() const {
    Bounds lb = localBounds();
    std::vector<Vec3> pts;
    pts.reserve(8);
    for (int i = 0; i < 8; ++i) {
        Vec3 e = lb.extents;
        Vec3 local = center + lb.center + Vec3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
        pts.push_back(transform().TransformPoint(local));
    }
    return BoundsOf(pts);
}

Vec3 Collider::ClosestPoint(Vec3 p) const {
    Vec3 c = worldCenter();
    Quat r = transform().rotation();
    // Only position and rotation are undone, since they preserve distances; undoing scale too
    // could change which point is nearest. ClosestLocal gets the scale instead.
    Vec3 local = r.Inverse() * (p - c);
    return c + r * ClosestLocal(local, worldScale());
}

// Destroyed or inactive bodies are passed over and the climb goes on, so a higher parent's body
// may answer. Null means the collider is static.
Rigidbody* Collider::attachedRigidbody() const {
    // Walks the lists themselves: every solid contact asks, for both of its sides.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->object().components())
            if (auto* b = Object::As<Rigidbody>(c.get()); b && !b->destroyed() && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Collider::WorldTriangles(std::vector<Vec3>& out) const {
    Bounds lb = localBounds();
    // `out` may already hold world points of other colliders; only those appended from here on are
    // transformed.
    size_t first = out.size();
    BoxTriangles(center + lb.center, lb.extents, out);
    for (size_t i = first; i < out.size(); ++i) out[i] = transform().TransformPoint(out[i]);
}

// ---- Box -------------------------------------------------------------------

std::string BoxCollider::Validate() const {
    if (size.x > 0 && size.y > 0 && size.z > 0) return {};
    return "size: must be positive in every axis (got " + std::to_string(size.x) + ", " + std::to_string(size.y) +
           ", " + std::to_string(size.z) + ")";
}

btCollisionShape* BoxCollider::CreateShape(Vec3 scale, bool) const {
    Vec3 h = size * 0.5f * scale;
    h = {Pos(h.x), Pos(h.y), Pos(h.z)};
    // Bullet takes half extents. The margin is a fifth of the smallest one, capped at 0.04: 0.05
    // gives 0.01, and from 0.2 up the cap applies.
    auto* s = new btBoxShape(btVector3(h.x, h.y, h.z));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    s->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
    return s;
}

Vec3 BoxCollider::ClosestLocal(Vec3 p, Vec3 scale) const {
    Vec3 h = size * 0.5f * scale;
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}

// ---- Sphere ----------------------------------------------------------------

std::string SphereCollider::Validate() const { return Positive("radius", radius); }

btCollisionShape* SphereCollider::CreateShape(Vec3 scale, bool) const {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5. bounds and ClosestLocal follow the same rule and must stay in step.
    return new btSphereShape(Pos(radius * MaxComp(scale)));
}

Bounds SphereCollider::bounds() const {
    float r = radius * MaxComp(worldScale());
    return {worldCenter(), {r, r, r}};
}

Vec3 SphereCollider::ClosestLocal(Vec3 p, Vec3 scale) const {
    float r = radius * MaxComp(scale);
    float d = p.Magnitude();
    return d <= r ? p : p * (r / d);
}

// ---- Capsule ---------------------------------------------------------------

std::string CapsuleCollider::Validate() const {
    if (auto e = Positive("radius", radius); !e.empty()) return e;
    if (auto e = Positive("height", height); !e.empty()) return e;
    if (direction < 0 || direction > 2) return "direction: must be 0 (x), 1 (y) or 2 (z)";
    return {};
}

// The axis scales the height, and the larger of the other two scales the radius. Along y, radius
// 0.5 and height 2 at scale (2, 3, 1) give r = 1 and a half length of 3, so halfSegment = 2. A
// height below the diameter leaves halfSegment 0, a sphere.
void CapsuleCollider::Scaled(Vec3 scale, float& r, float& halfSegment) const {
    int a = std::clamp(direction, 0, 2);
    float radial = a == 0 ? std::max(scale.y, scale.z) : a == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
    r = Pos(radius * radial);
    float half = std::max(height * scale[a] * 0.5f, r);
    halfSegment = half - r;
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale, bool) const {
    float r, h;
    Scaled(scale, r, h);
    // Bullet's capsule height is the distance between the cap centres, so 2 * h is passed, without
    // the caps.
    switch (std::clamp(direction, 0, 2)) {
    case 0: return new btCapsuleShapeX(r, 2 * h);
    case 2: return new btCapsuleShapeZ(r, 2 * h);
    default: return new btCapsuleShape(r, 2 * h);
    }
}

Bounds CapsuleCollider::localBounds() const {
    Vec3 e{radius, radius, radius};
    e[std::clamp(direction, 0, 2)] = std::max(height * 0.5f, radius);
    return {{}, e};
}

Bounds CapsuleCollider::bounds() const {
    float r, h;
    Scaled(worldScale(), r, h);
    Vec3 axis;
    axis[std::clamp(direction, 0, 2)] = 1;
    Vec3 c = worldCenter();
    Vec3 d = transform().rotation() * axis * h;
    Bounds b = Bounds::FromMinMax(c - d, c - d);
    b.Encapsulate(c + d);
    // The box so far spans just the two cap centres; adding the radius on every axis makes it
    // exact at any rotation.
    b.extents += Vec3{r, r, r};
    return b;
}

Vec3 CapsuleCollider::ClosestLocal(Vec3 p, Vec3 scale) const {
    float r, h;
    Scaled(scale, r, h);
    int a = std::clamp(direction, 0, 2);
    Vec3 s;
    s[a] = std::clamp(p[a], -h, h);
    Vec3 d = p - s;
    float m = d.Magnitude();
    // Steps from the nearest core point s out to the surface. With r = h = 0.5 along y, (2, 0.2,
    // 0) gives s = (0, 0.2, 0) and the answer (0.5, 0.2, 0). Scaled keeps r above zero, so m is
    // not zero in the division.
    return m <= r ? p : s + d * (r / m);
}

// ---- Mesh ------------------------------------------------------------------

std::string MeshCollider::Validate() const {
    if (vertices.empty() && indices.empty()) return {};
    if (vertices.empty()) return "vertices: the mesh has no vertices";
    if (indices.size() < 3) return "indices: the mesh has no triangles";
    if (indices.size() % 3 != 0) return "indices: must be a multiple of three (got " + std::to_string(indices.size()) + ")";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || size_t(indices[i]) >= vertices.size())
            return "indices: entry " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is not a vertex";
    return {};
}

void MeshCollider::SetMesh(std::vector<Vec3> v, std::vector<int> i) {
    vertices = std::move(v);
    indices = std::move(i);
    // Part of shapeKey, so a new mesh with the same counts as the old one still changes the key.
    ++version_;
}

void MeshCollider::Mesh(std::vector<Vec3>& v, std::vector<int>& idx) const {
    // One index out of range rejects the whole mesh in favour of the unit box. Shape, bounds and
    // triangles all come through here, so they agree on which mesh is used.
    bool usable = !vertices.empty() && indices.size() >= 3;
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) usable = false;
    if (usable) {
        v = vertices;
        // Drops an unfinished last triangle: of 8 indices, 6 are kept.
        idx.assign(indices.begin(), indices.end() - long(indices.size() % 3));
        return;
    }
    std::vector<Vec3> tri;
    BoxTriangles({}, {0.5f, 0.5f, 0.5f}, tri);
    v = tri;
    idx.resize(tri.size());
    for (size_t i = 0; i < tri.size(); ++i) idx[i] = int(i);
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale, bool inBody) const {
    std::vector<Vec3> v;
    std::vector<int> idx;
    Mesh(v, idx);
    if (inBody) {
        auto* hull = new btConvexHullShape();
        // The false puts off the box update for each point; recalcLocalAabb then does it once and
        // must follow the loop.
        for (auto& p : v) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto* mesh = new btTriangleMesh();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec3 a = v[size_t(idx[i])] * scale, b = v[size_t(idx[i + 1])] * scale, c = v[size_t(idx[i + 2])] * scale;
        mesh->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z));
    }
    return new OwnedMeshShape(mesh);
}

Bounds MeshCollider::localBounds() const {
    std::vector<Vec3> v;
    std::vector<int> idx;
    Mesh(v, idx);
    return BoundsOf(v);
}

void MeshCollider::WorldTriangles(std::vector<Vec3>& out) const {
    std::vector<Vec3> v;
    std::vector<int> idx;
    Mesh(v, idx);
    for (int i : idx) out.push_back(transform().TransformPoint(center + v[size_t(i)]));
}

Bounds MeshCollider::bounds() const {
    // Uses the real triangle points, which fit a rotated mesh more closely than the corners of its
    // local box, at a cost that grows with the mesh.
    std::vector<Vec3> pts;
    WorldTriangles(pts);
    return BoundsOf(pts);
}

Vec3 MeshCollider::ClosestLocal(Vec3 p, Vec3 scale) const {
    // Works on the mesh's scaled box, not its triangles, so a point inside that box comes back
    // unchanged.
    Bounds lb = localBounds();
    return Bounds{lb.center * scale, lb.extents * scale}.ClosestPoint(p);
}

}  // namespace ink
