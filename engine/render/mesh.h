// A triangle mesh: vertices, normals, uvs, colours and triangles (clockwise front
// faces, as authoring tools export for a Y-up, +Z-forward world), with its bounds.
// Each change bumps version(); the GL backend re-uploads on a new version, reusing
// its buffers while they are large enough (the vision cone rebuilds every frame).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ink {

class Engine;

// The arrays a mesh is built from, kept by whoever rebuilds it (a line, particles,
// merged batches, shadows): once they have grown to the largest size seen, clearing
// and refilling them allocates nothing, nor does handing them to the mesh.
struct MeshArrays {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    void Clear();  // empties them, keeping their room
    void Reserve(size_t vertexCount, size_t indexCount);
};

class Mesh {
public:
    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return int(vertices_.size()); }
    int triangleCount() const { return int(triangles_.size() / 3); }

    // Empties the mesh (all arrays).
    void Clear();
    // New vertices; other per-vertex arrays of another length are dropped, and
    // triangles that now point past the end are dropped with them (logged by Validate).
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUVs(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);
    // Indices, three per triangle. False (mesh unchanged) when the count is not a
    // multiple of 3 or an index is outside the vertices.
    bool SetTriangles(std::vector<int> t);
    // Copies into the arrays' existing storage: a mesh rebuilt every frame (the vision
    // cone) allocates nothing once its arrays have grown to the largest size seen.
    void AssignVertices(std::span<const Vec3> v);
    void AssignNormals(std::span<const Vec3> n);
    void AssignUVs(std::span<const Vec2> uv);
    void AssignColors(std::span<const Color> c);
    bool AssignTriangles(std::span<const int> t);  // false (unchanged) as SetTriangles
    // Room for this many vertices (every per-vertex array) and triangle indices, so the
    // Assign calls up to those sizes allocate nothing.
    void Reserve(size_t vertices, size_t indices);
    // Replaces every array with a copy of `a`'s, into the existing storage; false (the
    // triangles left empty) as AssignTriangles.
    bool Assign(const MeshArrays& a);
    // Smooth normals from the triangles (area weighted), into the normals' storage.
    void RecalculateNormals();
    void RecalculateBounds();
    // Bounds in mesh space (kept up to date by SetVertices).
    const Bounds& bounds() const { return bounds_; }

    // Skinning: up to four bones per vertex, bind poses (mesh space to bone space).
    struct SkinWeights {
        std::array<int, 4> bone{0, 0, 0, 0};
        std::array<float, 4> weight{1, 0, 0, 0};
    };
    std::vector<SkinWeights> skin;
    std::vector<Mat4> bindposes;
    std::vector<std::string> boneNames;  // joint node names, for rigs bound by name
    bool skinned() const { return !skin.empty() && skin.size() == vertices_.size() && !bindposes.empty(); }

    // Call after editing `skin` or `bindposes` directly.
    void MarkModified() { ++version_; }
    uint64_t version() const { return version_; }
    // "" or what is wrong (for logs).
    std::string Validate() const;

    // ---- primitives ------------------------------------------------------
    // Unit-sized like the usual authoring tools: box 1x1x1, sphere diameter 1,
    // capsule 1 wide and 2 tall, cylinder 1 wide and 2 tall, cone 1 wide and 1 tall
    // (base at y = -0.5), plane 10x10 facing up, quad 1x1 facing -Z.
    static std::shared_ptr<Mesh> Primitive(const std::string& name);  // null when unknown
    static const std::vector<std::string>& PrimitiveNames();
    static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 24);
    static std::shared_ptr<Mesh> Plane(float size = 10, int cells = 10);
    static std::shared_ptr<Mesh> Quad(float size = 1);

    // Coarser stand-ins for small draws: a stand-in is drawn instead of this mesh when
    // the mesh's bounds cover less than its `belowPixels` of radius on screen. Listed
    // finest first; the built-in round primitives come with two.
    struct Lod {
        std::shared_ptr<Mesh> mesh;
        float belowPixels = 0;
    };
    std::vector<Lod> lods;
    // This mesh, or the coarsest stand-in that still suits a draw of `pixels` radius.
    Mesh* ForScreenRadius(float pixels);

    // GL-side data, owned by the window backend (opaque here).
    std::shared_ptr<void> gpu;

private:
    void VerticesChanged();  // drops per-vertex arrays of another length, new bounds

    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    Bounds bounds_;
    uint64_t version_ = 1;
};

// glTF 2.0 (.gltf or .glb): every mesh primitive of the file merged into one mesh in
// the file's space (node transforms applied), with skin weights, bind poses and joint
// names when the first skin is present. Throws ContentError naming the file. Buffers
// the file names must lie inside `allowedRoot` (the assets folder) when it is given.
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& fullPath, const std::string& displayName,
                                   const std::string& allowedRoot = "");

}  // namespace ink
