/*
 * Reads and writes mesh fields, and supplies mesh and skinned renderers with the mesh, matrix and
 * bounds to draw. For a skinned renderer drawMesh() has to come first in a frame: it resolves the
 * bones, deforms the vertices into world space and stamps the result with the frame number.
 * drawMatrix() and bounds() compare that stamp with the current frame, and fall back to the
 * object's transform when it is older. Renderer::CollectItems calls them in this order. Materials
 * stay shared until material() makes a private copy.
 */
#include "engine/render/mesh_renderer.h"

#include <functional>

#include "engine/core/engine.h"
#include "engine/render/runtime_assets.h"
#include "engine/scene/object.h"

namespace ink {

INK_TYPE(RendererComponent)
INK_REGISTER(MeshFilter)
INK_REGISTER(MeshRenderer)
INK_REGISTER(SkinnedMeshRenderer)

void Codec<MeshRef>::Read(const Json& j, MeshRef& v, ReadCtx& c) {
    // Reset first, so a null or a runtime token leaves no path from an earlier read.
    v = {};
    if (j.is_null()) return;
    if (detail::RuntimeAssets<Mesh>::IsToken(j)) {
        v.ptr = detail::RuntimeAssets<Mesh>::Read(j);
        return;
    }
    ExpectType(j, j.is_string(), "a primitive name or a glTF path");
    v.path = j.get<std::string>();
    if (v.path.empty()) return;
    if (!c.engine) throw FieldError("", "mesh \"" + v.path + "\" read without an engine");
    RegisterRenderAssets(*c.engine);
    v.ptr = c.engine->assets.Load<Mesh>(v.path);
}

Json Codec<MeshRef>::Write(const MeshRef& v, WriteCtx&) {
    // An authored path wins over the pointer; a mesh set from code has an empty path and is
    // written as a runtime token, which Read recognises.
    if (!v.ptr) return nullptr;
    if (!v.path.empty()) return v.path;
    return detail::RuntimeAssets<Mesh>::Write(v.ptr);
}

// The centre is transformed as a point; each world extent sums the absolute matrix row times the
// extents, so the box still encloses the rotated one. Extents (1, 1, 1) turned 45 degrees about Y
// give x = 0.707 + 0.707 = 1.414, with y still 1.
Bounds TransformBounds(const Mat4& m, const Bounds& b) {
    Vec3 c = m.MultiplyPoint3x4(b.center);
    Vec3 e;
    for (int r = 0; r < 3; ++r) {
        float s = 0;
        for (int k = 0; k < 3; ++k) s += std::fabs(m.at(r, k)) * b.extents[k];
        e[r] = s;
    }
    return {c, e};
}

// ---- RendererComponent ----------------------------------------------------

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_.ptr = std::move(m);
    // Read from the member, since `m` has been moved from. Clearing the flag below makes the next
    // material() call copy again rather than edit the shared asset.
    material_.path = material_.ptr ? material_.ptr->path : std::string();
    ownsMaterial_ = false;
}

Material* RendererComponent::material() {
    if (!ownsMaterial_) {
        material_.ptr = material_.ptr ? material_.ptr->Clone() : std::make_shared<Material>(ShaderKind::Lit);
        material_.path.clear();
        ownsMaterial_ = true;
    }
    return material_.get();
}

Bounds RendererComponent::bounds() const { return {transform().position(), {}}; }

Mat4 RendererComponent::drawMatrix() const { return transform().localToWorld(); }

// ---- MeshRenderer ----------------------------------------------------------

Mesh* MeshRenderer::drawMesh() {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->mesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    auto* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh()) return RendererComponent::bounds();
    return TransformBounds(transform().localToWorld(), f->mesh()->bounds());
}

// ---- SkinnedMeshRenderer ---------------------------------------------------

bool SkinnedMeshRenderer::ResolveBones() {
    Mesh* m = mesh_.get();
    if (!m || !m->skinned()) return false;
    size_t n = m->bindposes.size();
    if (!bones.empty()) {
        // Authored bones are copied on every call, so edits to the list take effect at once. Bones
        // found by name are kept until the bind pose count differs or SetSharedMesh clears them.
        boundBones_ = bones;
    } else if (boundBones_.size() != n) {
        boundBones_.clear();
        Object* root = rootBone ? rootBone.get() : &object();
        // Depth first, starting with the root itself; the first object with the name wins.
        std::function<Object*(Object*, const std::string&)> find = [&](Object* o, const std::string& name) -> Object* {
            if (o->name == name) return o;
            for (auto* c : o->transform().children())
                if (auto* r = find(&c->object(), name)) return r;
            return nullptr;
        };
        for (size_t i = 0; i < n; ++i) {
            Object* b = i < m->boneNames.size() ? find(root, m->boneNames[i]) : nullptr;
            // A missing joint is stored as null to keep the indices in step with the bind poses;
            // the check below then refuses to deform.
            boundBones_.push_back(b);
        }
    }
    if (boundBones_.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!boundBones_[i]) return false;
    return true;
}

bool SkinnedMeshRenderer::deforming() { return ResolveBones(); }

Mesh* SkinnedMeshRenderer::drawMesh() {
    Mesh* m = mesh_.get();
    if (!m) return nullptr;
    if (!ResolveBones()) return m;  // drawn rigid, in the bind pose
    int64_t frame = engine().time.frameCount;
    // Skinned at most once per frame: later calls get the same mesh.
    if (skinned_ && skinnedFrame_ == frame) return skinned_.get();
    // Skinning on the CPU: the meshes are small and it keeps the shaders simple.
    // The scratch arrays live with the renderer: a walking character allocates nothing.
    auto& pose = pose_;
    pose.resize(m->bindposes.size());
    // Right to left: mesh space to bone space, then bone to world, so the results need no object
    // matrix.
    for (size_t i = 0; i < pose.size(); ++i)
        pose[i] = boundBones_[i]->transform().localToWorld() * m->bindposes[i];
    const auto& v = m->vertices();
    const auto& n = m->normals();
    auto& pv = pv_;
    auto& pn = pn_;
    pv.resize(v.size());
    pn.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& w = m->skin[i];
        Vec3 p, q;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            float wk = w.weight[size_t(k)];
            int b = w.bone[size_t(k)];
            // Skipped influences also stay out of `total`, so the remaining ones are rescaled.
            if (wk <= 0 || b < 0 || size_t(b) >= pose.size()) continue;
            p += pose[size_t(b)].MultiplyPoint3x4(v[i]) * wk;
            if (i < n.size()) q += pose[size_t(b)].MultiplyVector(n[i]) * wk;
            total += wk;
        }
        if (total <= 0) {  // not bound to any joint: follows the renderer's object
            p = transform().TransformPoint(v[i]);
            q = i < n.size() ? transform().TransformDirection(n[i]) : Vec3::Up();
        } else {
            // Weights 0.5 and 0.25 sum to 0.75; dividing by that keeps the vertex from being
            // pulled toward the world origin. The normal needs no division, as it is normalised
            // below.
            p = p / total;
        }
        pv[i] = p;
        pn[i] = q.Normalized();
    }
    if (!skinned_) skinned_ = std::make_shared<Mesh>();
    // Compared before AssignVertices, which changes the vertex count and may drop arrays that no
    // longer fit.
    bool sameTopology = skinned_->vertexCount() == int(pv.size()) && skinned_->triangles().size() == m->triangles().size();
    skinned_->AssignVertices(pv);
    skinned_->AssignNormals(pn);
    if (!sameTopology) {
        skinned_->SetUVs(m->uv());
        skinned_->SetColors(m->colors());
        // Set after the vertices, because indices are checked against the vertex count.
        skinned_->SetTriangles(m->triangles());
    } else {
        if (skinned_->uv().size() != m->uv().size()) skinned_->SetUVs(m->uv());
        if (skinned_->colors().size() != m->colors().size()) skinned_->SetColors(m->colors());
    }
    skinnedFrame_ = frame;
    return skinned_.get();
}

Mat4 SkinnedMeshRenderer::drawMatrix() const {
    // A deformed mesh is already in world space.
    if (skinned_ && skinnedFrame_ == engine().time.frameCount && mesh_.get() && mesh_->skinned() && !boundBones_.empty())
        return Mat4::Identity();
    return transform().localToWorld();
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (skinned_ && skinnedFrame_ == engine().time.frameCount) return skinned_->bounds();
    if (!mesh_.get()) return RendererComponent::bounds();
    return TransformBounds(transform().localToWorld(), mesh_->bounds());
}

}  // namespace ink
