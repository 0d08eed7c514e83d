// Renderer components. Each draws with one material: `sharedMaterial()` is the
// asset (shared by every renderer using it); `material()` gives this renderer its
// own copy the first time it is called, so tinting one renderer leaves the others.
//   MeshFilter           holds the mesh ("mesh": a primitive name or a glTF path)
//   MeshRenderer         draws its object's MeshFilter
//   SkinnedMeshRenderer  draws its own mesh, deformed by bone objects when skinned
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace ink {

// A mesh field: a primitive name ("box", "sphere", "capsule", "cylinder", "cone",
// "plane", "quad") or a glTF file under assets/ ("models/guard.glb").
struct MeshRef {
    std::shared_ptr<Mesh> ptr;
    std::string path;
    Mesh* get() const { return ptr.get(); }
    Mesh* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};
template <>
struct Codec<MeshRef> {
    static void Read(const Json& j, MeshRef& v, ReadCtx& c);
    static Json Write(const MeshRef& v, WriteCtx& c);
};

class RendererComponent : public Component {
    INK_COMPONENT(RendererComponent, Component)
public:
    static void Describe(auto& t) {
        t.field("material", &RendererComponent::material_);
        t.field("castShadows", &RendererComponent::castShadows);
        t.field("sortingOrder", &RendererComponent::sortingOrder);
    }
    bool castShadows = true;  // soft blob under the object
    int sortingOrder = 0;     // transparent queue: higher draws later

    Material* sharedMaterial() const { return material_.get(); }
    std::shared_ptr<Material> sharedMaterialPtr() const { return material_.ptr; }
    // Material swap: the renderer draws with `m` (no copy).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // This renderer's own material, copied from the shared one on first use.
    Material* material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

    // World-space bounds of what is drawn (empty at the object's position if nothing).
    virtual Bounds bounds() const;
    // The mesh drawn this frame, in the object's space (null: nothing to draw).
    virtual Mesh* drawMesh() { return nullptr; }
    // Object to world for drawMesh().
    virtual Mat4 drawMatrix() const;

protected:
    MaterialRef material_;
    bool ownsMaterial_ = false;
};

class MeshFilter : public Component {
    INK_COMPONENT(MeshFilter, Component)
public:
    static void Describe(auto& t) { t.field("mesh", &MeshFilter::mesh_); }
    Mesh* mesh() const { return mesh_.get(); }
    std::shared_ptr<Mesh> meshPtr() const { return mesh_.ptr; }
    // The filter shares `m`: later edits to it show up on screen.
    void SetMesh(std::shared_ptr<Mesh> m) { mesh_.ptr = std::move(m); mesh_.path.clear(); }

private:
    MeshRef mesh_;
};

class MeshRenderer : public RendererComponent {
    INK_COMPONENT(MeshRenderer, RendererComponent)
public:
    Mesh* drawMesh() override;
    Bounds bounds() const override;
};

class SkinnedMeshRenderer : public RendererComponent {
    INK_COMPONENT(SkinnedMeshRenderer, RendererComponent)
public:
    static void Describe(auto& t) {
        t.field("mesh", &SkinnedMeshRenderer::mesh_);
        t.field("rootBone", &SkinnedMeshRenderer::rootBone);
        t.field("bones", &SkinnedMeshRenderer::bones);
    }
    // Bone objects in the mesh's joint order; when empty they are found by the mesh's
    // joint names under `rootBone` (or this object).
    Weak<Object> rootBone;
    std::vector<Weak<Object>> bones;

    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh_.ptr = std::move(m); mesh_.path.clear(); boundBones_.clear(); }

    Mesh* drawMesh() override;
    Mat4 drawMatrix() const override;
    Bounds bounds() const override;
    // True when the mesh is skinned and every bone was found.
    bool deforming();

private:
    bool ResolveBones();
    MeshRef mesh_;
    std::vector<Weak<Object>> boundBones_;
    std::shared_ptr<Mesh> skinned_;  // world-space result of the last skinning
    std::vector<Mat4> pose_;
    std::vector<Vec3> pv_, pn_;
    int64_t skinnedFrame_ = -1;
};

// World-space bounds of a box in `local` space under `m`.
Bounds TransformBounds(const Mat4& m, const Bounds& local);

}  // namespace ink
