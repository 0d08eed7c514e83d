/*
 * Turns rim points into a triangle fan around the mesh origin, and builds a circular sector that
 * way for a component. FanMesh creates its mesh in Awake, which must come before Rebuild; Rebuild
 * refills the builder and writes into that same mesh.
 */
#include "engine/render/fan_mesh.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"

namespace ink {

template <class F>
void FanBuilder::WriteWith(Mesh& mesh, F&& toMesh) {
    size_t p = points_.size();
    vertices_.resize(p + 1);
    uvs_.resize(p + 1);
    vertices_[0] = {};
    uvs_[0] = {0, 0};
    for (size_t k = 0; k < p; ++k) {
        Vec3 v = toMesh(points_[k]);
        vertices_[k + 1] = v;
        uvs_[k + 1] = {v.Magnitude(), 1};
    }
    // The index list of a fan of P points is a prefix of that of any longer fan.
    size_t count = p >= 2 ? 3 * (p - 1) : 0;
    // Adds just the triangles not yet listed and never shrinks the list. Four points need (0,1,2),
    // (0,2,3) and (0,3,4); a later fan of three uses the first 6 of those 9 indices.
    for (size_t k = triangles_.size() / 3; k < (p >= 2 ? p - 1 : 0); ++k) {
        triangles_.push_back(0);
        triangles_.push_back(int(k + 1));
        triangles_.push_back(int(k + 2));
    }
    mesh.Clear();
    mesh.AssignVertices(vertices_);
    mesh.AssignTriangles(std::span<const int>(triangles_.data(), count));
    // Normals are derived from the geometry, so vertices and triangles have to be in place first.
    mesh.RecalculateNormals();
    mesh.AssignUVs(uvs_);
}

void FanBuilder::Write(Mesh& mesh, const Mat4& toMesh) {
    WriteWith(mesh, [&](Vec3 p) { return toMesh.MultiplyPoint3x4(p); });
}

void FanBuilder::Write(Mesh& mesh) {
    WriteWith(mesh, [](Vec3 p) { return p; });
}

INK_REGISTER(FanMesh)

std::string FanMesh::Validate() const {
    if (radius <= 0) return "radius: must be above 0";
    if (angle <= 0 || angle > 360) return "angle: must be in (0, 360]";
    if (segments < 1) return "segments: must be at least 1";
    return {};
}

void FanMesh::Awake() {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Fan";
    auto* f = GetComponent<MeshFilter>();
    if (!f) f = object().AddComponent<MeshFilter>();
    f->SetMesh(mesh_);
    Rebuild();
}

void FanMesh::LateUpdate() {
    if (rebuildEveryFrame) Rebuild();
}

void FanMesh::Rebuild() {
    int n = std::max(1, segments);
    float r = radius + (wobble != 0 ? wobble * std::sin(float(builds_) * 0.2f) : 0.0f);
    fan_.Clear();
    for (int i = 0; i <= n; ++i) {
        // Angles run from -angle/2 to +angle/2 about +Z: 90 degrees in 24 segments goes from -45
        // to 45 in steps of 3.75, giving 25 points for 24 triangles.
        float a = (-angle * 0.5f + angle * float(i) / float(n)) * kDeg2Rad;
        fan_.Add({std::sin(a) * r, 0, std::cos(a) * r});
    }
    fan_.Write(*mesh_);
    ++builds_;
}

}  // namespace ink
