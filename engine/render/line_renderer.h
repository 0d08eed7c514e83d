// A polyline drawn as a flat ribbon that turns to face the camera, with its width
// going from startWidth to endWidth along its length. Points are world positions
// (or local to the object when useWorldSpace is false).
#pragma once
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace ink {

class LineRenderer : public RendererComponent {
    INK_COMPONENT(LineRenderer, RendererComponent)
public:
    std::vector<Vec3> positions;
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    bool loop = false;
    static void Describe(auto& t) {
        t.field("positions", &LineRenderer::positions);
        t.field("startWidth", &LineRenderer::startWidth);
        t.field("endWidth", &LineRenderer::endWidth);
        t.field("startColor", &LineRenderer::startColor);
        t.field("endColor", &LineRenderer::endColor);
        t.field("useWorldSpace", &LineRenderer::useWorldSpace);
        t.field("loop", &LineRenderer::loop);
    }
    std::string Validate() const override;
    void Awake() override { castShadows = false; }

    int positionCount() const { return int(positions.size()); }
    // Grows with copies of the last point (or the origin), or cuts the list.
    void SetPositionCount(int n);
    void SetPosition(int i, Vec3 p);  // ignored when i is out of range
    Vec3 GetPosition(int i) const;
    void SetPositions(const std::vector<Vec3>& p) { positions = p; }
    void SetWidth(float start, float end) { startWidth = start; endWidth = end; }

    // Rebuilds the ribbon for a camera at `eye` (world), into ribbon().
    void BuildRibbon(Vec3 eye);
    Mesh* drawMesh() override { return ribbon_.get(); }
    Mat4 drawMatrix() const override { return Mat4::Identity(); }
    Bounds bounds() const override;

private:
    std::shared_ptr<Mesh> ribbon_;
};

}  // namespace ink
