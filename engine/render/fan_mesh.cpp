#include "engine/render/fan_mesh.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"

namespace ink {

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
    std::vector<Vec3> v(size_t(n) + 2);
    std::vector<int> t(size_t(n) * 3);
    v[0] = {};
    for (int i = 0; i <= n; ++i) {
        float a = (-angle * 0.5f + angle * float(i) / float(n)) * kDeg2Rad;
        v[size_t(i) + 1] = {std::sin(a) * r, 0, std::cos(a) * r};
    }
    for (int i = 0; i < n; ++i) {
        t[size_t(i) * 3] = 0;
        t[size_t(i) * 3 + 1] = i + 1;
        t[size_t(i) * 3 + 2] = i + 2;
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(v));
    mesh_->SetTriangles(std::move(t));
    mesh_->RecalculateNormals();
    ++builds_;
}

}  // namespace ink
