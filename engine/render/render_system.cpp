#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/object.h"

namespace ink {

struct Renderer::Impl {
    std::unique_ptr<GlBackend> gl;
    std::unique_ptr<GlBackend> opened;  // built in the window's new context, until Open takes it

    std::vector<DrawItem> items;
    std::vector<RendererComponent*> owners;  // beside items
    std::vector<size_t> opaque, transparent;
    std::vector<RendererComponent*> renderers;  // this frame's, kept for its storage
    std::shared_ptr<Mesh> blobs;
    std::shared_ptr<Material> blobMaterial, lineMaterial, particleMaterial;

    // Blob shadows: the opaque boxes they were last built from, a grid of the boxes
    // over the ground plane (cells list the boxes that overlap them), and the arrays
    // of the blob mesh, all kept between frames.
    struct Box {
        Vec3 lo, hi;
        bool caster = false;
        bool operator==(const Box&) const = default;
    };
    std::vector<Box> boxes, builtBoxes;
    bool builtAny = false, builtValid = false;
    std::vector<int> cellStart, cellFill, cellItems, wide;
    // Static batching (window backend): plain mesh renderers that have not moved for a
    // while are merged, one mesh per material, into world-space meshes drawn in one
    // call each. `tracks` remembers since when each renderer has stood still.
    struct Track {
        Mat4 model;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        int64_t since = 0, seen = 0;
        bool batched = false;
    };
    struct Candidate {
        RendererComponent* owner;
        const Material* material;
        bool cull;
        const Mesh* mesh;
        uint64_t meshVersion;
        Mat4 model;
        bool operator==(const Candidate& o) const {
            return owner == o.owner && material == o.material && cull == o.cull && mesh == o.mesh &&
                   meshVersion == o.meshVersion && std::memcmp(model.m, o.model.m, sizeof model.m) == 0;
        }
    };
    struct Batch {
        const Material* material = nullptr;
        bool cull = true;
        std::shared_ptr<Mesh> mesh;
        int members = 0;
        bool drawn = false;
    };
    std::unordered_map<const RendererComponent*, Track> tracks;
    std::vector<Candidate> candidates, builtCandidates;
    std::vector<Batch> batches;  // the first batchCount are in use
    size_t batchCount = 0;
    std::vector<const Track*> itemTracks;  // beside items
    MeshArrays merge, blob;
};

// The main camera's view of this frame.
struct Renderer::View {
    Camera* cam = nullptr;
    Color clear;
    Mat4 viewProj;
    Vec3 eye, fwd;
    Quat rot;
    // Screen pixels per world unit at one unit in front of the eye, for picking the
    // coarser stand-ins of meshes drawn small.
    float pixelsPerUnit = 1;
};

namespace {

// Six planes (a, b, c, d: inside when a*x + b*y + c*z + d >= 0) from a view-projection.
struct Frustum {
    Vec4 p[6];
    explicit Frustum(const Mat4& m) {
        auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
        p[0] = add(r3, r0, 1);
        p[1] = add(r3, r0, -1);
        p[2] = add(r3, r1, 1);
        p[3] = add(r3, r1, -1);
        p[4] = add(r3, r2, 1);
        p[5] = add(r3, r2, -1);
    }
    bool Visible(const Bounds& b) const {
        for (auto& q : p) {
            float d = q.x * b.center.x + q.y * b.center.y + q.z * b.center.z + q.w;
            float r = std::fabs(q.x) * b.extents.x + std::fabs(q.y) * b.extents.y + std::fabs(q.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
};

// Frames a plain mesh renderer must stand still before it joins a static batch: a
// moving one would have its batch rebuilt every frame.
constexpr int64_t kStillFrames = 30;

// The renderer's track, and its place among this frame's batch candidates once it has
// stood still long enough; null when it cannot be batched.
const Renderer::Impl::Track* NoteStill(Renderer::Impl& s, RendererComponent* r, Mesh* mesh, int64_t frame) {
    static const TypeInfo& kPlain = ComponentType<MeshRenderer>();
    if (&r->typeInfo() != &kPlain || mesh->skinned()) return nullptr;
    const Material* m = r->sharedMaterial();
    if (!m || m->shader != ShaderKind::Lit || m->transparent() || m->color().a < 0.999f || m->queue() >= 2500) return nullptr;
    Mat4 model = r->drawMatrix();
    auto& t = s.tracks[r];
    if (t.seen == 0 || t.mesh != mesh || t.meshVersion != mesh->version() ||
        std::memcmp(t.model.m, model.m, sizeof model.m) != 0) {
        t.model = model;
        t.mesh = mesh;
        t.meshVersion = mesh->version();
        t.since = frame;
        t.batched = false;
    }
    t.seen = frame;
    if (frame - t.since < kStillFrames) return &t;
    s.candidates.push_back({r, m, !m->doubleSided, mesh, mesh->version(), model});
    return &t;
}

// Merges the still renderers, one mesh per material and face culling, when the set
// of them (or any of their places, meshes or materials) changed since the last frame.
void UpdateBatches(Renderer::Impl& s, int64_t frame) {
    // Forget renderers not seen for a while (gone with their scene).
    if (frame % 600 == 0) std::erase_if(s.tracks, [frame](const auto& kv) { return kv.second.seen < frame - 1; });
    auto& c = s.candidates;
    std::sort(c.begin(), c.end(), [](const Renderer::Impl::Candidate& a, const Renderer::Impl::Candidate& b) {
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        if (a.cull != b.cull) return a.cull < b.cull;
        return std::less<RendererComponent*>()(a.owner, b.owner);
    });
    // A track whose renderer moved was unbatched by NoteStill; the batch it was in
    // then differs from the candidates and is rebuilt below.
    if (c == s.builtCandidates) return;
    for (auto& old : s.builtCandidates)
        if (auto it = s.tracks.find(old.owner); it != s.tracks.end()) it->second.batched = false;
    s.builtCandidates = c;
    s.batchCount = 0;
    for (size_t i = 0; i < c.size();) {
        size_t j = i;
        while (j < c.size() && c[j].material == c[i].material && c[j].cull == c[i].cull) ++j;
        if (j - i >= 2) {
            if (s.batchCount == s.batches.size()) s.batches.emplace_back();
            Renderer::Impl::Batch& bt = s.batches[s.batchCount++];
            if (!bt.mesh) {
                bt.mesh = std::make_shared<Mesh>();
                bt.mesh->name = "Static batch";
            }
            bt.material = c[i].material;
            bt.cull = c[i].cull;
            bt.members = int(j - i);
            s.merge.Clear();
            for (size_t k = i; k < j; ++k) {
                const Mesh& m = *c[k].mesh;
                const Mat4& model = c[k].model;
                // Normals as the shader turns them: by the inverse transpose, unnormalised.
                Mat4 inv = model.Inverse();
                auto normal = [&](Vec3 n) {
                    return Vec3{inv.at(0, 0) * n.x + inv.at(1, 0) * n.y + inv.at(2, 0) * n.z,
                                inv.at(0, 1) * n.x + inv.at(1, 1) * n.y + inv.at(2, 1) * n.z,
                                inv.at(0, 2) * n.x + inv.at(1, 2) * n.y + inv.at(2, 2) * n.z};
                };
                size_t n = m.vertices().size();
                int base = int(s.merge.vertices.size());
                bool hasN = m.normals().size() == n, hasUV = m.uv().size() == n, hasC = m.colors().size() == n;
                for (size_t v = 0; v < n; ++v) {
                    s.merge.vertices.push_back(model.MultiplyPoint3x4(m.vertices()[v]));
                    s.merge.normals.push_back(normal(hasN ? m.normals()[v] : Vec3::Up()));
                    s.merge.uv.push_back(hasUV ? m.uv()[v] : Vec2{});
                    s.merge.colors.push_back(hasC ? m.colors()[v] : Color::White());
                }
                for (int t : m.triangles()) s.merge.triangles.push_back(base + t);
                s.tracks[c[k].owner].batched = true;
            }
            bt.mesh->Assign(s.merge);
        }
        i = j;
    }
}

WindowDef WindowDefOf(const RendererDef& d) {
    WindowDef w;
    w.width = d.width;
    w.height = d.height;
    w.title = d.title;
    w.vsync = d.vsync;
    w.resizable = d.resizable;
    w.hidden = d.hidden;
    w.orientations = d.orientations;
    return w;
}

}  // namespace

Renderer::Renderer(Engine& e, const RendererDef& def)
    : engine_(e), def_(def), window_(e, WindowDefOf(def)), impl_(std::make_unique<Impl>()) {
    order = -100;
    RegisterRenderAssets(e);
    engine_.screenSize = {float(def.width), float(def.height)};
    InstallScreenMaths();
    impl_->blobMaterial = std::make_shared<Material>(ShaderKind::Transparent, Color{0.05f, 0.08f, 0.16f, 1});
    impl_->blobMaterial->name = "(blob shadow)";
    impl_->lineMaterial = std::make_shared<Material>(ShaderKind::Unlit, Color::White());
    impl_->lineMaterial->doubleSided = true;
    impl_->particleMaterial = std::make_shared<Material>(ShaderKind::Transparent, Color::White());
    impl_->particleMaterial->doubleSided = true;
}

Renderer::~Renderer() {
    // The engine's std::functions must not outlive us.
    engine_.screenToRay = nullptr;
    engine_.worldToViewport = nullptr;
    impl_->gl.reset();
    impl_->blobs.reset();
    window_.Close();  // an opening still in flight drops its shaders in its own context
}

void Renderer::InstallScreenMaths() {
    Engine* e = &engine_;
    engine_.screenToRay = [e](Vec2 screen, Ray& out) {
        Camera* c = Camera::main(*e);
        if (!c) return false;
        out = c->ScreenPointToRay(screen);
        return true;
    };
    engine_.worldToViewport = [e](Vec3 world, Vec3& out) {
        Camera* c = Camera::main(*e);
        if (!c) return false;
        out = c->WorldToViewportPoint(world);
        return true;
    };
}

// The scene shaders, built in the window's new context; warmed there too when the
// window opens on a thread of its own.
ContextSetup Renderer::SceneShaders() {
    Impl* s = impl_.get();
    ContextSetup setup;
    setup.prepare = [s](bool ownThread, int w, int h) -> std::string {
        s->opened = std::make_unique<GlBackend>();
        std::string why;
        if (!s->opened->Init(&why)) return why;
        if (ownThread) s->opened->WarmUp(w, h);
        return {};
    };
    setup.discard = [s] { s->opened.reset(); };
    return setup;
}

void Renderer::BeginOpen() { window_.BeginOpen(SceneShaders()); }

bool Renderer::Open(std::string* error) {
    if (hasContext()) return true;
    if (!window_.Open(SceneShaders(), error)) {
        engine_.screenSize = {float(def_.width), float(def_.height)};
        return false;
    }
    impl_->gl = std::move(impl_->opened);
    engine_.screenSize = drawableSize();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    engine_.log.Info(std::string("render: OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?"));
    return true;
}

Camera* Renderer::mainCamera() const { return Camera::main(engine_); }

void Renderer::WarmUp() {
    if (!impl_->gl) return;
    Vec2 d = drawableSize();
    impl_->gl->WarmUp(int(d.x), int(d.y));
}

bool Renderer::CheckEsShaders(std::string* error) {
    if (!impl_->gl) {
        if (error) *error = "no GL context";
        return false;
    }
    return impl_->gl->CheckEsShaders(error);
}

// ---- frame ------------------------------------------------------------------

void Renderer::OnFrameBegin() {}

void Renderer::OnAfterLateUpdate() {
    if (Camera* cam = mainCamera())
        if (auto* brain = cam->GetComponent<CameraBrain>(); brain && brain->isActiveAndEnabled()) brain->UpdateRig();
}

// The frame: the renderers the camera sees, in drawing order, with their blob shadows
// and static batches, counted (both backends) and then drawn (window backend).
void Renderer::OnRender() {
    ResetStats();
    Camera* cam = mainCamera();
    if (!cam) {
        ClearWithoutCamera(clearColor);
        return;
    }
    View v;
    v.cam = cam;
    v.clear = cam->backgroundColor;
    v.viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    v.eye = cam->transform().position();
    v.fwd = cam->transform().forward();
    v.rot = cam->transform().rotation();
    v.pixelsPerUnit = drawableSize().y * 0.5f / std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);

    CollectItems(v);
    SortItems();
    bool haveBlobs = blobShadows && BuildBlobShadows();
    if (impl_->gl && staticBatching) UpdateBatches(*impl_, engine_.time.frameCount);
    CountDrawCalls(haveBlobs);
    if (impl_->gl && canDraw()) DrawScene(v, haveBlobs);
}

void Renderer::ResetStats() {
    RenderStats& st = stats_;
    st.drawCalls = st.triangles = st.opaque = st.transparent = st.culled = st.batched = 0;
    drawOrder_.clear();
}

void Renderer::ClearWithoutCamera(Color clear) {
    Impl& s = *impl_;
    if (!s.gl || !canDraw()) return;
    FrameParams f;
    f.clear = clear;
    f.width = int(drawableSize().x);
    f.height = int(drawableSize().y);
    s.gl->BeginFrame(f);
    s.gl->EndScene();
}

// This frame's draw items: every renderer with a mesh inside the view (line ribbons and
// particle quads built for it first), with its material, queue and depth, sorted into
// the opaque and the transparent lists; still ones are noted for static batching.
void Renderer::CollectItems(const View& v) {
    Impl& s = *impl_;
    Frustum frustum(v.viewProj);
    s.items.clear();
    s.owners.clear();
    s.itemTracks.clear();
    s.candidates.clear();
    bool batching = s.gl && staticBatching;
    if (!batching) s.batchCount = 0;
    s.opaque.clear();
    s.transparent.clear();
    engine_.FindObjectsOfType(s.renderers);
    for (auto* r : s.renderers) {
        // Told by the type record: a dynamic_cast per renderer and frame adds up.
        auto* line = Object::As<LineRenderer>(r);
        auto* ps = line ? nullptr : Object::As<ParticleSystem>(r);
        if (line) line->BuildRibbon(v.eye);
        else if (ps) {
            if (ps->particleCount() == 0) continue;
            ps->BuildQuads(v.rot * Vec3::Right(), v.rot * Vec3::Up());
        }
        Mesh* mesh = r->drawMesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Impl::Track* track = batching ? NoteStill(s, r, mesh, engine_.time.frameCount) : nullptr;
        Bounds b = r->bounds();
        if (!frustum.Visible(b)) {
            ++stats_.culled;
            continue;
        }
        if (!mesh->lods.empty()) {
            float ahead = std::max(Dot(b.center - v.eye, v.fwd), v.cam->nearClipPlane);
            mesh = mesh->ForScreenRadius(b.extents.Magnitude() * v.pixelsPerUnit / ahead);
        }
        DrawItem it;
        it.mesh = mesh;
        it.model = r->drawMatrix();
        const Material* m = r->sharedMaterial();
        bool isLine = line != nullptr;
        bool isParticles = ps != nullptr;
        if (!m) m = isLine ? s.lineMaterial.get() : isParticles ? s.particleMaterial.get() : nullptr;
        it.material = m;
        it.depth = Dot(b.center - v.eye, v.fwd);
        it.queue = m ? m->queue() : 2000;
        // A lit material faded below full alpha draws with the transparent ones.
        it.transparent = (m && m->transparent()) || (m && m->color().a < 0.999f) || isParticles;
        if (it.transparent && it.queue < 2500) it.queue = 3000;
        it.sortingOrder = r->sortingOrder;
        it.cull = !(isLine || isParticles || (m && m->doubleSided));
        it.castShadows = r->castShadows && !isLine && !isParticles;
        it.softSprite = isParticles;
        s.items.push_back(it);
        s.owners.push_back(r);
        s.itemTracks.push_back(track);
        (it.transparent ? s.transparent : s.opaque).push_back(s.items.size() - 1);
    }
}

// Opaque front to back, transparent back to front, each by queue first; the draw
// order others read follows.
void Renderer::SortItems() {
    Impl& s = *impl_;
    auto& items = s.items;
    std::sort(s.opaque.begin(), s.opaque.end(), [&](size_t a, size_t b) {
        if (items[a].queue != items[b].queue) return items[a].queue < items[b].queue;
        return items[a].depth < items[b].depth;  // front to back
    });
    std::sort(s.transparent.begin(), s.transparent.end(), [&](size_t a, size_t b) {
        if (items[a].queue != items[b].queue) return items[a].queue < items[b].queue;
        if (items[a].sortingOrder != items[b].sortingOrder) return items[a].sortingOrder < items[b].sortingOrder;
        return items[a].depth > items[b].depth;  // back to front
    });
    stats_.opaque = int(s.opaque.size());
    stats_.transparent = int(s.transparent.size());
    for (size_t i : s.opaque) drawOrder_.push_back(s.owners[i]);
    for (size_t i : s.transparent) drawOrder_.push_back(s.owners[i]);
}

namespace {

// Each draw call of the frame in order: the opaque items front to back (a static batch
// where its nearest visible member comes, so the depth test still spares the shading of
// what lies behind), the blob shadows, the transparent items back to front. `inBatch`
// hears of each item drawn inside a batch.
template <class Draw, class InBatch>
void EachDrawCall(Renderer::Impl& s, bool haveBlobs, Draw&& draw, InBatch&& inBatch) {
    auto& items = s.items;
    // The batch of an item drawn in one: found by the item's material and culling.
    auto batchOf = [&](size_t i) -> Renderer::Impl::Batch* {
        if (!s.itemTracks[i] || !s.itemTracks[i]->batched) return nullptr;
        for (size_t k = 0; k < s.batchCount; ++k)
            if (s.batches[k].material == items[i].material && s.batches[k].cull == items[i].cull) return &s.batches[k];
        return nullptr;
    };
    DrawItem batchItem;
    batchItem.castShadows = false;
    for (size_t k = 0; k < s.batchCount; ++k) s.batches[k].drawn = false;
    for (size_t i : s.opaque) {
        Renderer::Impl::Batch* bt = batchOf(i);
        if (!bt) {
            draw(items[i]);
            continue;
        }
        inBatch();
        if (bt->drawn) continue;
        bt->drawn = true;
        batchItem.mesh = bt->mesh.get();
        batchItem.material = bt->material;
        batchItem.cull = bt->cull;
        draw(batchItem);
    }
    if (haveBlobs) {
        DrawItem blobItem;
        blobItem.mesh = s.blobs.get();
        blobItem.material = s.blobMaterial.get();
        blobItem.transparent = true;
        blobItem.cull = false;
        draw(blobItem);
    }
    for (size_t i : s.transparent) draw(items[i]);
}

}  // namespace

// What is or would be drawn: both backends count it.
void Renderer::CountDrawCalls(bool haveBlobs) {
    RenderStats& st = stats_;
    EachDrawCall(
        *impl_, haveBlobs,
        [&](const DrawItem& it) {
            ++st.drawCalls;
            st.triangles += it.mesh->triangleCount();
        },
        [&] { ++st.batched; });
}

void Renderer::DrawScene(const View& v, bool haveBlobs) {
    Impl& s = *impl_;
    FrameParams f;
    f.viewProj = v.viewProj;
    f.eye = v.eye;
    f.clear = v.clear;
    Vec2 d = drawableSize();
    f.width = int(d.x);
    f.height = int(d.y);
    if (sceneScale < 1) {
        float k = std::clamp(sceneScale, 0.25f, 1.0f);
        f.sceneWidth = std::max(1, int(std::lround(d.x * k)));
        f.sceneHeight = std::max(1, int(std::lround(d.y * k)));
    }
    f.ambientSky = ambientColor;
    f.ambientGround = ambientColor * 0.75f;
    if (auto* light = engine_.FindObjectOfType<Light>()) {
        f.lightDir = light->direction();
        f.lightColor = light->color * light->intensity;
    } else {
        f.lightDir = Vec3{0.35f, -1, 0.45f}.Normalized();
        f.lightColor = {1, 0.97f, 0.92f, 1};
    }
    s.gl->BeginFrame(f);
    EachDrawCall(s, haveBlobs, [&](const DrawItem& it) { s.gl->Draw(it, stats_); }, [] {});
    s.gl->EndScene();
}

bool Renderer::BuildBlobShadows() {
    Impl& s = *impl_;
    // A soft dark disc under each opaque caster, on the highest opaque surface below it.
    auto& boxes = s.boxes;
    boxes.clear();
    for (size_t i : s.opaque) {
        auto& it = s.items[i];
        Bounds b = TransformBounds(it.model, it.mesh->bounds());
        boxes.push_back({b.min(), b.max(), it.castShadows});
    }
    // Nothing moved: the mesh of the last frame still holds.
    if (s.builtValid && boxes == s.builtBoxes) return s.builtAny;
    s.builtBoxes = boxes;
    s.builtValid = true;
    s.builtAny = false;
    if (boxes.empty()) return false;

    // The grid: about 32 cells a side over the boxes' footprint. A box wider than a
    // few cells (the floor) goes on a short list every caster looks at.
    float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
    for (auto& b : boxes) {
        x0 = std::min(x0, b.lo.x);
        z0 = std::min(z0, b.lo.z);
        x1 = std::max(x1, b.hi.x);
        z1 = std::max(z1, b.hi.z);
    }
    constexpr int kSide = 32, kWideCells = 24;
    float cell = std::max({(x1 - x0) / kSide, (z1 - z0) / kSide, 0.25f});
    int nx = std::clamp(int((x1 - x0) / cell) + 1, 1, kSide + 1), nz = std::clamp(int((z1 - z0) / cell) + 1, 1, kSide + 1);
    auto cx = [&](float x) { return std::clamp(int((x - x0) / cell), 0, nx - 1); };
    auto cz = [&](float z) { return std::clamp(int((z - z0) / cell), 0, nz - 1); };
    s.cellStart.assign(size_t(nx * nz + 1), 0);
    s.wide.clear();
    auto forCells = [&](const Impl::Box& b, auto&& f) {
        for (int z = cz(b.lo.z); z <= cz(b.hi.z); ++z)
            for (int x = cx(b.lo.x); x <= cx(b.hi.x); ++x) f(z * nx + x);
    };
    auto isWide = [&](const Impl::Box& b) { return (cx(b.hi.x) - cx(b.lo.x) + 1) * (cz(b.hi.z) - cz(b.lo.z) + 1) > kWideCells; };
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (isWide(boxes[i])) {
            s.wide.push_back(int(i));
            continue;
        }
        forCells(boxes[i], [&](int c) { ++s.cellStart[size_t(c) + 1]; });
    }
    for (size_t c = 1; c < s.cellStart.size(); ++c) s.cellStart[c] += s.cellStart[c - 1];
    s.cellItems.resize(size_t(s.cellStart.back()));
    s.cellFill.assign(s.cellStart.begin(), s.cellStart.end() - 1);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!isWide(boxes[i])) forCells(boxes[i], [&](int c) { s.cellItems[size_t(s.cellFill[size_t(c)]++)] = int(i); });

    s.blob.Clear();
    for (size_t ci = 0; ci < boxes.size(); ++ci) {
        const Impl::Box& cb = boxes[ci];
        if (!cb.caster) continue;
        Vec3 centre = (cb.lo + cb.hi) * 0.5f;
        float best = -1e30f;
        auto consider = [&](int ri) {
            if (size_t(ri) == ci) return;
            const Impl::Box& rb = boxes[size_t(ri)];
            if (rb.hi.y > cb.lo.y + 0.05f || rb.hi.y <= best) return;
            if (centre.x < rb.lo.x || centre.x > rb.hi.x || centre.z < rb.lo.z || centre.z > rb.hi.z) return;
            best = rb.hi.y;
        };
        int c = cz(centre.z) * nx + cx(centre.x);
        for (int k = s.cellStart[size_t(c)]; k < s.cellStart[size_t(c) + 1]; ++k) consider(s.cellItems[size_t(k)]);
        for (int ri : s.wide) consider(ri);
        if (best < -1e29f) continue;
        float gap = cb.lo.y - best;
        float strength = std::clamp(1 - gap / 3.0f, 0.0f, 1.0f) * 0.5f;
        if (strength <= 0.01f) continue;
        float rx = (cb.hi.x - cb.lo.x) * 0.5f * 1.35f + 0.08f, rz = (cb.hi.z - cb.lo.z) * 0.5f * 1.35f + 0.08f;
        float y = best + 0.012f;
        int base = int(s.blob.vertices.size());
        s.blob.vertices.push_back({centre.x - rx, y, centre.z - rz});
        s.blob.vertices.push_back({centre.x - rx, y, centre.z + rz});
        s.blob.vertices.push_back({centre.x + rx, y, centre.z + rz});
        s.blob.vertices.push_back({centre.x + rx, y, centre.z - rz});
        s.blob.uv.insert(s.blob.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int q = 0; q < 4; ++q) {
            s.blob.normals.push_back(Vec3::Up());
            s.blob.colors.push_back({1, 1, 1, strength});
        }
        s.blob.triangles.insert(s.blob.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (s.blob.vertices.empty()) return false;
    if (!s.blobs) {
        s.blobs = std::make_shared<Mesh>();
        s.blobs->name = "Blob shadows";
    }
    s.blobs->Assign(s.blob);
    if (s.gl && !s.blobMaterial->mainTexture()) s.blobMaterial->SetTexture("_BaseMap", s.gl->softDotTexture);
    s.builtAny = true;
    return true;
}

void Renderer::OnPresent() {
    if (!canDraw()) return;
    if (screenshotRequested_) {
        Vec2 d = drawableSize();
        int w = int(d.x), h = int(d.y);
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        shot_.resize(px.size());
        size_t row = size_t(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(shot_.data() + size_t(y) * row, px.data() + size_t(h - 1 - y) * row, row);
        for (size_t i = 3; i < shot_.size(); i += 4) shot_[i] = 255;
        shotW_ = w;
        shotH_ = h;
        screenshotRequested_ = false;
    }
    window_.Present();
}

bool Renderer::TakeScreenshot(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (shot_.empty()) return false;
    rgba = shot_;
    w = shotW_;
    h = shotH_;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    if (shot_.empty()) {
        if (error) *error = hasContext() ? "no frame was captured" : "no window: screenshots need the window backend";
        return false;
    }
    return WritePng(path, shotW_, shotH_, shot_.data(), error);
}

}  // namespace ink
