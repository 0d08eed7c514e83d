/*
 * Turns a list of points into a ribbon mesh that faces the eye. BuildRibbon asks UpToDate whether
 * its inputs still match the copy in built_; if not, it records them, drops repeated points,
 * measures the length and emits two vertices per remaining point. The vertices are in world space,
 * which is why the draw matrix is the identity. Until BuildRibbon has run once there is no mesh to
 * draw.
 */
#include "engine/render/line_renderer.h"

#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(LineRenderer)

std::string LineRenderer::Validate() const {
    if (startWidth < 0) return "startWidth: must not be negative";
    if (endWidth < 0) return "endWidth: must not be negative";
    return {};
}

void LineRenderer::SetPositionCount(int n) {
    if (n < 0) n = 0;
    Vec3 fill = positions.empty() ? Vec3{} : positions.back();
    positions.resize(size_t(n), fill);
}

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && size_t(i) < positions.size()) positions[size_t(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && size_t(i) < positions.size() ? positions[size_t(i)] : Vec3{};
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return RendererComponent::bounds();
    auto world = [&](Vec3 p) { return useWorldSpace ? p : transform().TransformPoint(p); };
    // Starts at the first point, so the box does not take in the world origin.
    Bounds b{world(positions[0]), {}};
    for (auto& p : positions) b.Encapsulate(world(p));
    float w = std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vec3{w, w, w};
    return b;
}

// Compares exactly, so the slightest move of the eye forces a rebuild. The object's transform
// counts only for local points, as world points do not depend on it.
bool LineRenderer::UpToDate(Vec3 eye) const {
    const Built& b = built_;
    if (!b.valid || b.eye != eye || b.startWidth != startWidth || b.endWidth != endWidth ||
        b.useWorldSpace != useWorldSpace || b.loop != loop || b.positions != positions)
        return false;
    if (b.startColor != startColor || b.endColor != endColor) return false;
    if (!useWorldSpace) {
        Mat4 m = transform().localToWorld();
        for (int i = 0; i < 16; ++i)
            if (m.m[i] != b.toWorld.m[i]) return false;
    }
    return true;
}

void LineRenderer::BuildRibbon(Vec3 eye) {
    if (!ribbon_) {
        ribbon_ = std::make_shared<Mesh>();
        ribbon_->name = "Line";
    }
    if (UpToDate(eye)) return;
    built_.positions.assign(positions.begin(), positions.end());
    built_.toWorld = useWorldSpace ? Mat4::Identity() : transform().localToWorld();
    built_.eye = eye;
    built_.startWidth = startWidth;
    built_.endWidth = endWidth;
    built_.startColor = startColor;
    built_.endColor = endColor;
    built_.useWorldSpace = useWorldSpace;
    built_.loop = loop;
    built_.valid = true;

    auto& pts = pts_;
    pts.clear();
    for (auto& p : positions) {
        Vec3 w = useWorldSpace ? p : transform().TransformPoint(p);
        // Points closer than about 0.00001 to the last one kept are dropped, since they would give
        // no direction for the tangent.
        if (pts.empty() || (w - pts.back()).SqrMagnitude() > 1e-10f) pts.push_back(w);
    }
    if (loop && pts.size() > 2) pts.push_back(pts[0]);
    arrays_.Clear();
    if (pts.size() >= 2) {
        float total = 0;
        along_.assign(pts.size(), 0);
        // Running distance: segments of 3 and 1 give 0, 3, 4, so t becomes 0, 0.75, 1.
        for (size_t i = 1; i < pts.size(); ++i) along_[i] = total += Distance(pts[i], pts[i - 1]);
        for (size_t i = 0; i < pts.size(); ++i) {
            // Tangent averaged at joints; the side vector is across it, facing the eye.
            Vec3 a = pts[i > 0 ? i - 1 : i], b = pts[i + 1 < pts.size() ? i + 1 : i];
            Vec3 tangent = (b - a).Normalized();
            Vec3 toEye = (eye - pts[i]).Normalized();
            Vec3 side = Cross(tangent, toEye).Normalized();
            // The cross product vanishes when the line points at the eye; world up is tried next,
            // and a fixed axis serves for a vertical line.
            if (side.SqrMagnitude() < 1e-8f) side = Cross(tangent, Vec3::Up()).Normalized();
            if (side.SqrMagnitude() < 1e-8f) side = Vec3::Right();
            float t = total > 0 ? along_[i] / total : 0;
            float w = Lerp(startWidth, endWidth, t) * 0.5f;
            // Keep the ribbon the same width through sharp turns (miter, capped).
            if (i > 0 && i + 1 < pts.size()) {
                Vec3 d0 = (pts[i] - pts[i - 1]).Normalized(), d1 = (pts[i + 1] - pts[i]).Normalized();
                // This is the cosine of half the turn. A right angle gives 0.707 and widens the
                // joint about 1.41 times; a full reversal would divide by zero, so 0.35 caps it
                // near 2.86 times.
                float c = std::max(0.35f, std::sqrt(std::max(0.0f, (1 + Dot(d0, d1)) * 0.5f)));
                w /= c;
            }
            Color c = Lerp(startColor, endColor, t);
            arrays_.vertices.push_back(pts[i] + side * w);
            arrays_.vertices.push_back(pts[i] - side * w);
            arrays_.normals.push_back(toEye);
            arrays_.normals.push_back(toEye);
            arrays_.uv.push_back({t, 1});
            arrays_.uv.push_back({t, 0});
            arrays_.colors.push_back(c);
            arrays_.colors.push_back(c);
        }
        for (int i = 0; i + 1 < int(pts.size()); ++i) {
            // Each point owns two vertices, so a and b are this point's sides and c and d the next
            // one's.
            int a = i * 2, b = a + 1, c = a + 2, d = a + 3;
            arrays_.triangles.insert(arrays_.triangles.end(), {a, c, b, b, c, d});
        }
    }
    // With fewer than two distinct points the arrays are empty, which clears the previous ribbon.
    ribbon_->Assign(arrays_);
}

}  // namespace ink
