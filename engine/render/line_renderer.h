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

    // Rebuilds the ribbon for a camera at `eye` (world), into ribbon(); a ribbon whose
    // points, look and eye are those of the last build is left as it is.
    void BuildRibbon(Vec3 eye);
    Mesh* drawMesh() override { return ribbon_.get(); }
    Mat4 drawMatrix() const override { return Mat4::Identity(); }
    Bounds bounds() const override;

private:
    // What the ribbon was last built from.
    struct Built {
        std::vector<Vec3> positions;
        Mat4 toWorld;
        Vec3 eye;
        float startWidth = 0, endWidth = 0;
        Color startColor, endColor;
        bool useWorldSpace = true, loop = false, valid = false;
    };
    bool UpToDate(Vec3 eye) const;

    std::shared_ptr<Mesh> ribbon_;
    Built built_;
    // Scratch arrays kept between builds: a line redrawn every frame allocates nothing.
    std::vector<Vec3> pts_;
    std::vector<float> along_;
    MeshArrays arrays_;
};

}  // namespace ink
