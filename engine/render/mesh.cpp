#include "engine/render/mesh.h"

#include <algorithm>

namespace ink {

// Clearing keeps the vectors' capacity, so a refill up to the earlier size does not allocate. The
// name, bind poses, bone names, lods and gpu data stay.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    skin.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    VerticesChanged();
}

void Mesh::AssignVertices(std::span<const Vec3> v) {
    vertices_.assign(v.begin(), v.end());
    VerticesChanged();
}

void Mesh::VerticesChanged() {
    size_t n = vertices_.size();
    // An array of another length cannot be matched to vertices by index, so it is emptied. One of
    // the right length keeps its values: moving 4 vertices leaves their 4 normals as they were
    // until someone updates them.
    if (normals_.size() != n) normals_.clear();
    if (uv_.size() != n) uv_.clear();
    if (colors_.size() != n) colors_.clear();
    if (!skin.empty() && skin.size() != n) skin.clear();
    RecalculateBounds();
    ++version_;
}

void MeshArrays::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

void MeshArrays::Reserve(size_t vertexCount, size_t indexCount) {
    vertices.reserve(vertexCount);
    normals.reserve(vertexCount);
    uv.reserve(vertexCount);
    colors.reserve(vertexCount);
    triangles.reserve(indexCount);
}

// Clearing first removes the old shape, skin included. Vertices must precede triangles, whose
// indices are tested against them. The version rises six times on success, so it marks a change
// and does not count rebuilds.
bool Mesh::Assign(const MeshArrays& a) {
    Clear();
    AssignVertices(a.vertices);
    AssignNormals(a.normals);
    AssignUVs(a.uv);
    AssignColors(a.colors);
    return AssignTriangles(a.triangles);
}

void Mesh::Reserve(size_t vertices, size_t indices) {
    vertices_.reserve(vertices);
    normals_.reserve(vertices);
    uv_.reserve(vertices);
    colors_.reserve(vertices);
    triangles_.reserve(indices);
}

void Mesh::SetNormals(std::vector<Vec3> n) { normals_ = std::move(n); ++version_; }
void Mesh::SetUVs(std::vector<Vec2> uv) { uv_ = std::move(uv); ++version_; }
void Mesh::SetColors(std::vector<Color> c) { colors_ = std::move(c); ++version_; }
void Mesh::AssignNormals(std::span<const Vec3> n) { normals_.assign(n.begin(), n.end()); ++version_; }
void Mesh::AssignUVs(std::span<const Vec2> uv) { uv_.assign(uv.begin(), uv.end()); ++version_; }
void Mesh::AssignColors(std::span<const Color> c) { colors_.assign(c.begin(), c.end()); ++version_; }

// Tests the whole list before touching triangles_, which is what leaves the mesh and its version
// unchanged on failure. With 4 vertices, index 3 passes and 4 fails. An empty list passes and
// removes the triangles.
bool Mesh::AssignTriangles(std::span<const int> t) {
    if (t.size() % 3 != 0) return false;
    int n = int(vertices_.size());
    for (int i : t)
        if (i < 0 || i >= n) return false;
    triangles_.assign(t.begin(), t.end());
    ++version_;
    return true;
}

bool Mesh::SetTriangles(std::vector<int> t) {
    if (t.size() % 3 != 0) return false;
    int n = int(vertices_.size());
    for (int i : t)
        if (i < 0 || i >= n) return false;
    triangles_ = std::move(t);
    ++version_;
    return true;
}

// Needs triangle indices that fit the current vertices, since they are used here without a check;
// Validate tells whether they do.
void Mesh::RecalculateNormals() {
    std::vector<Vec3>& n = normals_;
    n.assign(vertices_.size(), Vec3{});
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Clockwise front faces: cross(b - a, c - a) points out of the front.
        Vec3 f = Cross(vertices_[size_t(b)] - vertices_[size_t(a)], vertices_[size_t(c)] - vertices_[size_t(a)]);
        // The cross product stays unnormalised: its length is twice the triangle's area, so a face
        // of area 3 adds a vector of length 6 and outweighs smaller neighbours in the shared
        // normal.
        n[size_t(a)] += f;
        n[size_t(b)] += f;
        n[size_t(c)] += f;
    }
    for (auto& v : n) {
        Vec3 u = v.Normalized();
        // A vertex in no triangle, or one whose faces cancel out, sums to zero and has no
        // direction, so it gets up. A NaN length also fails this test and takes the same path.
        v = u.SqrMagnitude() > 0 ? u : Vec3::Up();
    }
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex keeps the origin out of the box: x values 5 and 7 give 5 to
    // 7, where a zero start would give 0 to 7.
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// Stops at the first problem. Normals, uvs and colours are optional, so an empty array passes.
std::string Mesh::Validate() const {
    size_t n = vertices_.size();
    if (triangles_.size() % 3) return "triangle index count " + std::to_string(triangles_.size()) + " is not a multiple of 3";
    for (int i : triangles_)
        if (i < 0 || size_t(i) >= n)
            return "triangle index " + std::to_string(i) + " is outside the " + std::to_string(n) + " vertices";
    if (!normals_.empty() && normals_.size() != n) return "normal count differs from the vertex count";
    if (!uv_.empty() && uv_.size() != n) return "uv count differs from the vertex count";
    if (!colors_.empty() && colors_.size() != n) return "colour count differs from the vertex count";
    return {};
}

// ---- primitives ----------------------------------------------------------

namespace {

struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    int Add(Vec3 p, Vec3 nn, Vec2 u) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(u);
        return int(v.size()) - 1;
    }
    // Quad a b c d going round the outward normal n (cross(b - a, c - a) along n),
    // which is the front-face order (it shows clockwise on screen).
    void Quad(int a, int b, int c, int d) { t.insert(t.end(), {a, b, c, a, c, d}); }
    std::shared_ptr<Mesh> Make(const std::string& name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

}  // namespace

// Each face has its own four corners, 24 vertices in total, because a corner shared by three faces
// would need three normals.
std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    struct Face { Vec3 n, u, v; };
    // u x v = n for each face, so (-u-v, +u-v, +u+v, -u+v) is counter-clockwise around n.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : faces) {
        // The sum has 1 or -1 in each component, and the half size scales it to a corner. For size
        // (2, 4, 6), P(-1, -1) of the +X face is (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
        auto P = [&](float su, float sv) { return (f.n + f.u * su + f.v * sv) * h; };
        int a = b.Add(P(-1, -1), f.n, {0, 0});
        int c1 = b.Add(P(1, -1), f.n, {1, 0});
        int c2 = b.Add(P(1, 1), f.n, {1, 1});
        int d = b.Add(P(-1, 1), f.n, {0, 1});
        b.Quad(a, c1, c2, d);
    }
    return b.Make("Box");
}

// Makes rings + 1 rows of segments + 1 vertices, 17 x 25 = 425 by default. The last column repeats
// the first one's positions because u must be 1 there, not 0. Both counts are divisors and must be
// above zero.
std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * float(r) / float(rings);  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * kPi * float(s) / float(segments);
            Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            b.Add(n * radius, n, {float(s) / float(segments), 1 - float(r) / float(rings)});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // c is the vertex one row below a. With 24 segments a row holds 25, so r = 1, s = 2
            // gives a = 27 and c = 52, and triangles (27, 28, 53) and (27, 53, 52).
            int a = r * row + s, c = a + row;
            // Seen from outside, (a, a+1, c+1, c) runs clockwise for this parametrisation.
            b.t.insert(b.t.end(), {a, a + 1, c + 1, a, c + 1, c});
        }
    return b.Make("Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
    Builder b;
    // Half the length of the straight part, 1 - 0.5 = 0.5 by default. When the height is no more
    // than the diameter it is 0 and the shape becomes a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    // Rings of the top hemisphere, then the bottom one; the cylinder joins them.
    int total = rings * 2 + 1;
    for (int r = 0; r <= total; ++r) {
        float phi;
        float yOff;
        if (r <= rings) {
            phi = 0.5f * kPi * float(r) / float(rings);
            yOff = half;
        } else {
            // The extra 1 starts the bottom half at the equator again, so two rows share that
            // angle and the band between them is the cylinder. With 8 rings, rows 8 and 9 are both
            // at 90 degrees and row 17 reaches 180.
            phi = 0.5f * kPi + 0.5f * kPi * float(r - rings - 1) / float(rings);
            yOff = -half;
        }
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * kPi * float(s) / float(segments);
            Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            Vec3 p = n * radius + Vec3{0, yOff, 0};
            b.Add(p, n, {float(s) / float(segments), (p.y + height * 0.5f) / height});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < total; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * row + s, c = a + row;
            b.t.insert(b.t.end(), {a, a + 1, c + 1, a, c + 1, c});
        }
    return b.Make("Capsule");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    Builder b;
    float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float th = 2 * kPi * float(s) / float(segments);
        Vec3 n{std::cos(th), 0, std::sin(th)};
        b.Add(n * radius + Vec3{0, h, 0}, n, {float(s) / float(segments), 1});
        b.Add(n * radius + Vec3{0, -h, 0}, n, {float(s) / float(segments), 0});
    }
    for (int s = 0; s < segments; ++s) {
        // Top and bottom vertices alternate: for s = 3, a = 6 and c = 8 are on the top rim, 7 and
        // 9 on the bottom.
        int a = s * 2, c = a + 2;
        b.t.insert(b.t.end(), {a, c, c + 1, a, c + 1, a + 1});
    }
    for (int side = 0; side < 2; ++side) {
        float y = side == 0 ? h : -h;
        Vec3 n{0, side == 0 ? 1.0f : -1.0f, 0};
        int centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        int first = int(b.v.size());
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * kPi * float(s) / float(segments);
            b.Add({std::cos(th) * radius, y, std::sin(th) * radius}, n, {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        for (int s = 0; s < segments; ++s) {
            // The rim order that faces up on the top cap would face inward on the bottom one, so
            // the last two indices swap.
            if (side == 0) b.t.insert(b.t.end(), {centre, first + s + 1, first + s});
            else b.t.insert(b.t.end(), {centre, first + s, first + s + 1});
        }
    }
    return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    Builder b;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    // The normal must be at right angles to the line from rim to tip, which goes in by radius and
    // up by height. An outward part of 1 therefore needs an upward part of radius / height, 0.5 by
    // default. The height must not be zero.
    float slope = radius / height;
    for (int s = 0; s < segments; ++s) {
        float th0 = 2 * kPi * float(s) / float(segments), th1 = 2 * kPi * float(s + 1) / float(segments);
        float thm = 0.5f * (th0 + th1);
        auto N = [&](float th) { return Vec3{std::cos(th), slope, std::sin(th)}.Normalized(); };
        int a = b.Add({std::cos(th0) * radius, y0, std::sin(th0) * radius}, N(th0), {float(s) / float(segments), 0});
        int c = b.Add({std::cos(th1) * radius, y0, std::sin(th1) * radius}, N(th1), {float(s + 1) / float(segments), 0});
        // Each segment has its own tip vertex, because the normals round the cone disagree at that
        // point; the middle angle suits the one face using it.
        int tip = b.Add({0, y1, 0}, N(thm), {(float(s) + 0.5f) / float(segments), 1});
        b.t.insert(b.t.end(), {a, tip, c});
    }
    Vec3 n{0, -1, 0};
    int centre = b.Add({0, y0, 0}, n, {0.5f, 0.5f});
    int first = int(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float th = 2 * kPi * float(s) / float(segments);
        b.Add({std::cos(th) * radius, y0, std::sin(th) * radius}, n, {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
    }
    for (int s = 0; s < segments; ++s) b.t.insert(b.t.end(), {centre, first + s, first + s + 1});
    return b.Make("Cone");
}

std::shared_ptr<Mesh> Mesh::Plane(float size, int cells) {
    Builder b;
    // The count is a divisor below, so zero or less becomes one cell of two triangles.
    cells = std::max(1, cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / float(cells), v = float(z) / float(cells);
            b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, Vec3::Up(), {u, v});
        }
    int row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            int a = z * row + x;
            // Seen from above (+Z up the screen, +X right): a, a+row, a+row+1 is clockwise.
            b.t.insert(b.t.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    return b.Make("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad(float size) {
    Builder b;
    float h = size * 0.5f;
    Vec3 n{0, 0, -1};
    int a = b.Add({-h, -h, 0}, n, {0, 0});
    int c1 = b.Add({h, -h, 0}, n, {1, 0});
    int c2 = b.Add({h, h, 0}, n, {1, 1});
    int d = b.Add({-h, h, 0}, n, {0, 1});
    // Seen from -Z looking at +Z (+X right, +Y up): a, d, c2 runs clockwise.
    b.t.insert(b.t.end(), {a, d, c2, a, c2, c1});
    return b.Make("Quad");
}

const std::vector<std::string>& Mesh::PrimitiveNames() {
    static const std::vector<std::string> names{"box", "sphere", "capsule", "cylinder", "cone", "plane", "quad"};
    return names;
}

Mesh* Mesh::ForScreenRadius(float pixels) {
    Mesh* m = this;
    // There is no early exit: the last match wins, which is the coarsest as long as belowPixels
    // falls along the list. With limits 52, 28 and 10, a radius of 20 ends on the second entry,
    // and 52 or more returns this mesh.
    for (auto& l : lods)
        if (l.mesh && pixels < l.belowPixels) m = l.mesh.get();
    return m;
}

namespace {

// The round primitives' stand-ins. A circle of n sides strays r(1 - cos(pi/n)) from the
// true outline: 16 sides below 52 pixels of radius, 12 below 28 and 8 below 10 keep
// that under a pixel.
template <class Make>
std::shared_ptr<Mesh> WithLods(std::shared_ptr<Mesh> full, Make make) {
    full->lods = {{make(16), 52}, {make(12), 28}, {make(8), 10}};
    return full;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
    std::string n = name;
    // The unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (n == "box" || n == "cube") return Box();
    // Repeats the default radius so that a swap does not change the size. The rings shrink with
    // the segments: 24 by 16 becomes 16 by 10, 12 by 8 and 8 by 5.
    if (n == "sphere") return WithLods(Sphere(), [](int s) { return Sphere(0.5f, s, s * 2 / 3); });
    if (n == "capsule") return WithLods(Capsule(), [](int s) { return Capsule(0.5f, 2, s, s / 3); });
    if (n == "cylinder") return WithLods(Cylinder(), [](int s) { return Cylinder(0.5f, 2, s); });
    if (n == "cone") return WithLods(Cone(), [](int s) { return Cone(0.5f, 1, s); });
    if (n == "plane") return Plane();
    if (n == "quad") return Quad();
    return nullptr;
}

}  // namespace ink
