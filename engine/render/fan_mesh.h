// Builds a flat fan (a circular sector in the XZ plane, opening along +Z) into the
// MeshFilter of its object: the shape of a vision cone, for previews and tests.
// With `rebuildEveryFrame` it rebuilds in LateUpdate like a live cone does.
#pragma once
#include <memory>

#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace ink {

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
    int builds_ = 0;
};

}  // namespace ink
