// A fan mesh (vertex 0 at the centre, then rim points in order, triangles
// (0, k + 1, k + 2)) rebuilt in place: the vision cone rewrites one every frame, so the
// point list and the staging arrays keep their storage between rebuilds.
// FanMesh is a component that draws a plain circular sector with it, for previews.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace ink {

// Collect rim points with Clear/Add, then Write them into a mesh. uv.x is the distance
// from the centre (mesh units), uv.y is 0 at the centre and 1 on every rim point, so
// a material can outline the fan's edge (see the transparent shader's "_RimWidth").
class FanBuilder {
public:
    void Clear() { points_.clear(); }
    void Add(Vec3 p) { points_.push_back(p); }
    size_t size() const { return points_.size(); }
    const std::vector<Vec3>& points() const { return points_; }

    // Empties `mesh`, then sets the centre and the points carried through `toMesh`
    // as vertices, the fan's triangles, normals and uvs. Fewer than two points give a
    // mesh with the centre alone and no triangles.
    void Write(Mesh& mesh, const Mat4& toMesh);
    void Write(Mesh& mesh);  // points already in mesh space

private:
    template <class F> void WriteWith(Mesh& mesh, F&& toMesh);

    std::vector<Vec3> points_, vertices_;
    std::vector<Vec2> uvs_;
    std::vector<int> triangles_;
};

class FanMesh : public Component {
    INK_COMPONENT(FanMesh, Component)
public:
    float radius = 3;
    float angle = 90;    // opening, degrees
    int segments = 24;   // triangles
    bool rebuildEveryFrame = false;
    float wobble = 0;    // radius change per rebuild (animated previews)
    static void Describe(auto& t) {
        t.field("radius", &FanMesh::radius);
        t.field("angle", &FanMesh::angle);
        t.field("segments", &FanMesh::segments);
        t.field("rebuildEveryFrame", &FanMesh::rebuildEveryFrame);
        t.field("wobble", &FanMesh::wobble);
    }
    std::string Validate() const override;
    void Awake() override;
    void LateUpdate() override;
    void Rebuild();
    std::shared_ptr<Mesh> mesh() const { return mesh_; }

private:
    std::shared_ptr<Mesh> mesh_;
    FanBuilder fan_;
    int builds_ = 0;
};

}  // namespace ink
