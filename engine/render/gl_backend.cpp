/*
 * Draws the 3D scene with OpenGL, one mesh at a time, through a small set of shader programs that
 * differ by shading kind and by whether they sample a texture. Init builds the programs and has to
 * succeed before anything is drawn; after that a frame runs BeginFrame, then Draw for each item,
 * then EndScene. BeginFrame stores the frame's camera and light values and may send the scene to a
 * smaller offscreen target, which EndScene stretches over the window. Draw uploads a mesh when its
 * version has changed, and skips GL state changes by remembering the last blend, cull and program
 * choice. That memory holds only within a frame, so BeginFrame resets it.
 */
#include "engine/render/gl_backend.h"

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace ink {

namespace {

// Shared by every material. It is built once per shader kind with MODE fixed, so that
// a software rasteriser (which runs both sides of a branch it cannot prove uniform)
// shades a lit wall without the dissolve noise and the unlit hatching. Written in the
// common subset of GLSL 3.30 and GLSL ES 3.00 (the version line is added by
// gl::BuildProgram); without MODE it picks the kind by the uMode uniform.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
#ifndef TEXTURED
#define TEXTURED 1
#endif
#ifndef MODE
uniform int uMode;          // 0 lit, 1 unlit, 2 dissolve (lit)
#define MODE uMode
#endif
uniform float uOpacity;     // dissolve: 0 gone, 1 whole
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform vec4 uEdgeColor;
uniform vec3 uHatch;        // unlit: stripe spacing (world units, 0 none), line width (0..1), gap alpha
uniform vec3 uRim;          // unlit: outline width in pixels where uv.y reaches 1 (0 none), fade toward it
uniform vec4 uRimColor;
uniform vec4 uHatchColor;   // unlit: colour between the stripes (alpha 0: none), so opaque shapes stripe too
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float vnoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

void main() {
    vec4 base = uBaseColor * vColor;
#if TEXTURED
    // Untextured materials are drawn by a program without the lookup: a software
    // rasteriser spends much of a plain pixel's time sampling a white texel.
    base *= texture(uBaseMap, vUV);
#endif
    vec3 rgb = base.rgb;
    if (MODE != 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uLightDir;  // a unit vector, from the CPU
        float ndl = dot(n, l);
        // Wrapped diffuse keeps the shadow side soft and colourful.
        float diffuse = clamp(ndl * 0.6 + 0.4, 0.0, 1.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uEye - vWorld);
        vec3 h = normalize(l + v);
        // Powers by products: a software rasteriser pays for pow() in every pixel.
        float s = max(dot(n, h), 0.0);
        float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s32 = s8 * s8 * s8 * s8;
        float specular = s32 * s8 * 0.12 * step(0.0, ndl);  // s^40
        float r = 1.0 - max(dot(n, v), 0.0);
        float rim = r * r * r * 0.10;
        rgb = rgb * (ambient + uLightColor * diffuse * 0.62) + vec3(specular + rim);
    }
    if (MODE == 2) {
        float nz = vnoise(vWorld.xz * 4.0 + vec2(vWorld.y * 3.0)) * 0.7 + vnoise(vWorld.xy * 9.0) * 0.3;
        float cut = uOpacity * 1.1 - 0.05;
        if (nz > cut) discard;
        float edge = smoothstep(cut - 0.08, cut, nz);
        rgb = mix(rgb, uEdgeColor.rgb, edge * uEdgeColor.a);
    }
    float alpha = base.a;
    if (MODE == 1) {
        // A pattern and an outline make a flat translucent shape readable without colour.
        if (uHatch.x > 0.0) {
            float s = (vWorld.x + vWorld.z) / uHatch.x;
            float f = abs(fract(s) - 0.5) * 2.0;
            float w = max(fwidth(s) * 2.0, 1e-4);
            float line = 1.0 - smoothstep(uHatch.y - w, uHatch.y + w, f);
            alpha *= mix(uHatch.z, 1.0, line);
            rgb = mix(rgb, uHatchColor.rgb, (1.0 - line) * uHatchColor.a);
        }
        alpha *= 1.0 - uRim.y * vUV.y;
        if (uRim.x > 0.0) {
            // The distance to the outline along the ray from the centre, in mesh units
            // (uv.x is the distance from the centre, uv.y the share of the way to the
            // outline), measured against the mesh's size of a pixel. A wall corner cuts
            // a fan with a sliver triangle whose far edge points back at the centre: a
            // pixel distance to that edge's line would paint the whole sliver.
            float toRim = vUV.x * (1.0 - vUV.y) / max(vUV.y, 1e-4);
            float w = max(fwidth(vUV.x), 1e-5) * uRim.x;
            float rim = 1.0 - smoothstep(w * 0.5, w, toRim);
            rgb = mix(rgb, uRimColor.rgb, rim);
            alpha = mix(alpha, uRimColor.a, rim);
        }
    }
    fragColor = vec4(rgb, alpha);
}
)";

// The GL side of one Mesh, kept alive by the mesh's own gpu pointer and released with it. It
// remembers the context it was made in, because buffer and vertex array names mean nothing in
// another one.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;  // in elements
    // The Mesh version last uploaded; Upload compares it to decide whether the buffers are stale.
    uint64_t version = 0;
    uintptr_t context = 0;
    GLsizei indexCount = 0;
    ~GpuMesh() {
        // Deletes only while the owning context is current: in another context the same numbers
        // could name unrelated objects. A zero token means no context, so it has to be ruled out
        // before the comparison.
        if (context && context == gl::CurrentContextToken()) {
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
            glDeleteVertexArrays(1, &vao);
        }
    }
};

// Builds a 64 x 64 white sprite whose alpha fades from the centre to nothing at the inscribed
// circle. Draw uses it for soft sprites that have no texture of their own.
std::shared_ptr<Texture> MakeSoftDot() {
    const int n = 64;
    std::vector<uint8_t> px(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at texel centres, so the dot is symmetric: x = 0 gives -0.984 and x = 63
            // gives 0.984.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // The corners lie about 1.39 from the centre, so 1 - d goes negative there and has to
            // be clamped.
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            // Smoothstep flattens the fade at both ends: 0.5 stays 0.5, while 0.25 drops to about
            // 0.16.
            a = a * a * (3 - 2 * a);
            uint8_t* p = &px[size_t((y * n + x) * 4)];
            // Colour stays white even where alpha is 0, so filtering between texels brings no dark
            // fringe and the material's colour alone tints the dot.
            p[0] = p[1] = p[2] = 255;
            // Adding 0.5 rounds to the nearest byte instead of cutting down.
            p[3] = uint8_t(a * 255 + 0.5f);
        }
    auto t = Texture::FromPixels(n, n, std::move(px));
    t->path = "(soft dot)";
    return t;
}

}  // namespace

GlBackend::GlBackend() {
    softDotTexture = MakeSoftDot();
}

GlBackend::~GlBackend() {
    // GL calls need a current context, so without one nothing is deleted here.
    if (!gl::HasCurrentContext()) return;
    // An id is 0 where Init never ran or stopped early, hence the check.
    for (auto& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    DropSceneTarget();
    if (stretchProgram_) glDeleteProgram(stretchProgram_);
    if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
}

namespace {
// One triangle over the whole frame, sampling the scene's smaller target.
const char* kStretchVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Writes alpha 1 whatever the target holds, because blended draws leave arbitrary alpha values in
// it.
const char* kStretchFragment = R"(
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUV).rgb, 1.0); }
)";
}  // namespace

// Zeroing the names and the size is what makes BindSceneTarget build a new target next time. It
// also copes with a target that was never made.
void GlBackend::DropSceneTarget() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = 0;
}

// Makes (or keeps) the scene's target at width x height and draws into it; false, drawing
// to the frame itself, when the driver cannot.
bool GlBackend::BindSceneTarget(int width, int height) {
    // Built on first need, so a context that only draws at full size never compiles it. The vertex
    // array stays empty because the stretch shader derives its corners from gl_VertexID, but a
    // core profile still requires one to be bound.
    if (!stretchProgram_) {
        stretchProgram_ = gl::BuildProgram(kStretchVertex, kStretchFragment, nullptr, "scene stretch");
        if (!stretchProgram_) return false;
        glGenVertexArrays(1, &stretchVao_);
    }
    // Storage is fixed to the size it was made with, so a change of either dimension replaces the
    // whole target.
    if (sceneFbo_ && (sceneW_ != width || sceneH_ != height)) DropSceneTarget();
    if (!sceneFbo_) {
        glGenTextures(1, &sceneColor_);
        glBindTexture(GL_TEXTURE_2D, sceneColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear filtering smooths the enlargement. The minifying filter must be set as well: its
        // default expects mipmaps, and without them the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps the frame's borders from blending with the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &sceneDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        // The depth buffer has to match the colour texture's size, and this sized format exists in
        // both desktop GL and ES 3.0.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &sceneFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        sceneW_ = width;
        sceneH_ = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DropSceneTarget();
            glDeleteProgram(stretchProgram_);
            stretchProgram_ = 0;  // and not tried again: this driver cannot
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    // Sampling a texture while drawing into it is undefined in GL, so a newly made target must not
    // stay bound as a texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

namespace {
// The fragment source of one program: its kind and whether it samples the base map.
std::string FragmentSource(int mode, bool textured) {
    return "#define MODE " + std::to_string(mode) + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n" + kFragment;
}
}  // namespace

// Programs are numbered by shading kind, with kModes added for the textured variant: 1 is plain
// unlit and kModes + 1 is textured unlit. Draw computes the same index, so the two must change
// together. The first failure stops the loop, and the destructor deletes the programs already
// built.
bool GlBackend::Init(std::string* error) {
    for (int program = 0; program < kPrograms; ++program) {
        Program& p = programs_[program];
        std::string source = FragmentSource(program % kModes, program >= kModes);
        p.id = gl::BuildProgram(kVertex, source, error, "scene shader");
        if (!p.id) return false;
        // A uniform that a variant lacks gets location -1, as uMode does once MODE is defined, or
        // uBaseMap without a texture. GL ignores writes to -1, which lets Use and Draw set the
        // full list without asking which variant is bound.
        auto L = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        Locations& loc = p.loc;
        loc.model = L("uModel");
        loc.viewProj = L("uViewProj");
        loc.normalMat = L("uNormalMat");
        loc.baseColor = L("uBaseColor");
        loc.baseMap = L("uBaseMap");
        loc.mode = L("uMode");
        loc.opacity = L("uOpacity");
        loc.lightDir = L("uLightDir");
        loc.lightColor = L("uLightColor");
        loc.ambientSky = L("uAmbientSky");
        loc.ambientGround = L("uAmbientGround");
        loc.eye = L("uEye");
        loc.edgeColor = L("uEdgeColor");
        loc.hatch = L("uHatch");
        loc.rim = L("uRim");
        loc.rimColor = L("uRimColor");
        loc.hatchColor = L("uHatchColor");
    }
    return true;
}

// Makes a program current and brings its frame-wide uniforms up to date. Uniforms belong to a
// program, so each one needs its own copy, but only programs that are actually used in a frame pay
// for it.
void GlBackend::Use(int program) {
    Program& p = programs_[program];
    if (current_ != program) {
        glUseProgram(p.id);
        current_ = program;
    }
    if (p.frame == frameNumber_) return;
    // The frame's values, once per program and frame.
    p.frame = frameNumber_;
    const FrameParams& f = frame_;
    const Locations& loc = p.loc;
    glUniformMatrix4fv(loc.viewProj, 1, GL_FALSE, f.viewProj.m);
    // Normalised here because the fragment shader uses the direction as it comes, without
    // normalising it again.
    Vec3 l = f.lightDir.Normalized();
    glUniform3f(loc.lightDir, l.x, l.y, l.z);
    glUniform3f(loc.lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
    glUniform3f(loc.ambientSky, f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
    glUniform3f(loc.ambientGround, f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
    glUniform3f(loc.eye, f.eye.x, f.eye.y, f.eye.z);
    // The base map is read from texture unit 0, the unit BeginFrame makes active and Draw binds
    // to.
    glUniform1i(loc.baseMap, 0);
}

// Compiles the scene shaders as GLSL ES, so a construct outside the common subset shows up on a
// desktop build too. The programs are deleted at once and never drawn with.
bool GlBackend::CheckEsShaders(std::string* error) {
    // Starting at -1 adds the bare source with no MODE in front, which covers the path that picks
    // the kind by uniform.
    for (int program = -1; program < kPrograms; ++program) {
        std::string source = program < 0 ? kFragment : FragmentSource(program % kModes, program >= kModes);
        GLuint p = gl::BuildProgram(kVertex, source, error, "scene shader (GLSL ES 3.00)", gl::Dialect::Es300);
        if (!p) return false;
        glDeleteProgram(p);
    }
    return true;
}

void GlBackend::BeginFrame(const FrameParams& f) {
    frame_ = f;
    // A separate target is worth it only when it saves pixels: a 810 x 1440 scene in a 1080 x 1920
    // frame uses one, an equal size does not. Zero or negative scene sizes mean drawing straight
    // to the frame.
    bool smaller = f.sceneWidth > 0 && f.sceneHeight > 0 && (f.sceneWidth < f.width || f.sceneHeight < f.height);
    // If the target cannot be made, offscreen_ stays false and the scene is drawn at full size, so
    // the viewport below must follow this flag and not the request.
    offscreen_ = smaller && BindSceneTarget(f.sceneWidth, f.sceneHeight);
    if (offscreen_) glViewport(0, 0, f.sceneWidth, f.sceneHeight);
    else glViewport(0, 0, f.width, f.height);
    glClearColor(f.clear.r, f.clear.g, f.clear.b, 1);
    // glClear obeys the depth mask, and a transparent draw turns it off, so it has to be on before
    // the depth buffer is cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a later draw of the same surface lands on top of the earlier one.
    glDepthFunc(GL_LEQUAL);
    // Front faces are the ones that show clockwise on screen (see Mesh).
    glFrontFace(GL_CW);
    // Advancing the number makes the values held by every program stale, and Use refreshes them on
    // demand. It must come after frame_ is set and before the first Use.
    ++frameNumber_;
    // EndScene leaves no program bound, so the remembered one cannot be trusted and the next Use
    // has to bind for real.
    current_ = -1;
    Use(0);
    glActiveTexture(GL_TEXTURE0);
    // -1 matches neither on nor off, so the first Draw sets both states explicitly.
    blendState_ = cullState_ = -1;
}

// Brings a mesh's GL buffers up to date and leaves its vertex array bound. Buffers are made on
// first use or when the context has changed, and refilled only when the mesh's version differs
// from the uploaded one.
void GlBackend::Upload(Mesh& m, RenderStats& stats) {
    uintptr_t ctx = gl::CurrentContextToken();
    auto g = std::static_pointer_cast<GpuMesh>(m.gpu);
    if (!g || g->context != ctx) {
        g = std::make_shared<GpuMesh>();
        g->context = ctx;
        glGenVertexArrays(1, &g->vao);
        glGenBuffers(1, &g->vbo);
        glGenBuffers(1, &g->ibo);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        // One interleaved vertex is 12 floats: position at 0, normal at 3, uv at 6 and colour at
        // 8. The attribute numbers match the layout locations in the vertex shader, and the fill
        // loop below writes the same order.
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        m.gpu = g;
    } else {
        glBindVertexArray(g->vao);
        // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so the
        // latter has to be bound again before the vertex upload.
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    }
    if (g->version == m.version()) return;
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    const auto& c = m.colors();
    size_t count = v.size();
    // Staging storage is kept between uploads, so a mesh rebuilt every frame does not allocate
    // each time.
    thread_local std::vector<float> data;
    data.resize(count * 12);
    for (size_t i = 0; i < count; ++i) {
        float* d = &data[i * 12];
        d[0] = v[i].x; d[1] = v[i].y; d[2] = v[i].z;
        // A stream counts only if it has one entry per vertex; otherwise the whole mesh gets a
        // default: normals pointing up, zero uv, white colour. This also keeps the indexing in
        // bounds.
        Vec3 nn = n.size() == count ? n[i] : Vec3::Up();
        d[3] = nn.x; d[4] = nn.y; d[5] = nn.z;
        Vec2 t = uv.size() == count ? uv[i] : Vec2{};
        d[6] = t.x; d[7] = t.y;
        Color cc = c.size() == count ? c[i] : Color::White();
        d[8] = cc.r; d[9] = cc.g; d[10] = cc.b; d[11] = cc.a;
    }
    // Same-size (or smaller) rebuilds reuse the buffers; growth doubles them.
    if (count > g->vertexCapacity || g->vertexCapacity == 0) {
        // With room for 100 vertices, needing 110 makes room for 200, while needing 350 makes room
        // for exactly 350.
        g->vertexCapacity = std::max<size_t>(count, g->vertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g->vertexCapacity * 12 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
        ++stats.bufferAllocations;
    }
    if (count) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
    const auto& tri = m.triangles();
    thread_local std::vector<uint32_t> idx;
    idx.assign(tri.begin(), tri.end());
    if (idx.size() > g->indexCapacity || g->indexCapacity == 0) {
        g->indexCapacity = std::max<size_t>(idx.size(), g->indexCapacity * 2);
        // At least one index of room is allocated, so an empty mesh never asks for a buffer of no
        // size.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(1, g->indexCapacity) * sizeof(uint32_t)), nullptr,
                     GL_DYNAMIC_DRAW);
        ++stats.bufferAllocations;
    }
    if (!idx.empty()) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data());
    // The buffer may be larger than the mesh, so the draw call goes by this count and leftover
    // indices from a bigger version are not drawn.
    g->indexCount = GLsizei(idx.size());
    g->version = m.version();
    ++stats.meshUploads;
}

// Draws one item: uploads its mesh if needed, sets blend and cull state, picks the program and
// fills the uniforms. It relies on BeginFrame having run, and items appear in the order they are
// given, since nothing is sorted here.
void GlBackend::Draw(const DrawItem& it, RenderStats& stats) {
    if (!it.mesh || it.mesh->triangles().empty()) return;
    Upload(*it.mesh, stats);
    auto g = std::static_pointer_cast<GpuMesh>(it.mesh->gpu);
    if (!g || !g->indexCount) return;

    int blend = it.transparent ? 1 : 0;
    if (blend != blendState_) {
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are still tested against depth but do not write it, so they
            // cannot hide something transparent drawn after them.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        blendState_ = blend;
    }
    int cull = it.cull ? 1 : 0;
    if (cull != cullState_) {
        if (cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        cullState_ = cull;
    }
    const Material* m = it.material;
    Color base = m ? m->color() : Color::White();
    // An item without a material is drawn lit, white and whole.
    int mode = 0;
    float opacity = 1;
    if (m) {
        switch (m->shader) {
            case ShaderKind::Lit: mode = 0; break;
            case ShaderKind::Unlit:
            // Transparent shares the unlit program; whether blending is on comes from the item's
            // own flag, not from the shader kind.
            case ShaderKind::Transparent: mode = 1; break;
            case ShaderKind::Dissolve:
                mode = 2;
                opacity = m->HasProperty("_Opacity") ? m->GetFloat("_Opacity") : 1;
                break;
        }
    }
    std::shared_ptr<Texture> tex = m ? m->mainTexture() : nullptr;
    // The material's texture wins, then the soft dot for soft sprites. With neither, the program
    // without a texture lookup is used.
    Texture* t = tex ? tex.get() : it.softSprite ? softDotTexture.get() : nullptr;
    int program = mode + (t ? kModes : 0);
    Use(program);
    const Locations& loc = programs_[program].loc;
    glUniformMatrix4fv(loc.model, 1, GL_FALSE, it.model.m);
    // Normals: inverse transpose of the upper 3x3.
    Mat4 inv = it.model.Inverse();
    // The inverse is written row by row, but GL reads the array column by column, and that
    // supplies the transpose. A model scaled by 2 along x thus scales normals by 0.5 along x,
    // which keeps them perpendicular to the surface; the shader restores their length.
    float nm[9] = {inv.at(0, 0), inv.at(0, 1), inv.at(0, 2), inv.at(1, 0), inv.at(1, 1),
                   inv.at(1, 2), inv.at(2, 0), inv.at(2, 1), inv.at(2, 2)};
    glUniformMatrix3fv(loc.normalMat, 1, GL_FALSE, nm);
    glUniform4f(loc.baseColor, base.r, base.g, base.b, base.a);
    glUniform1i(loc.mode, mode);
    glUniform1f(loc.opacity, opacity);
    Color edge = m && m->HasProperty("_EdgeColor") ? m->GetColor("_EdgeColor") : Color{1, 1, 1, 0.8f};
    glUniform4f(loc.edgeColor, edge.r, edge.g, edge.b, edge.a);
    auto F = [m](const char* prop, float fallback) { return m && m->HasProperty(prop) ? m->GetFloat(prop) : fallback; };
    // Spacing 0 turns the hatching off. With spacing 2 and width 0.3, a stripe repeats every 2
    // units of world x + z and covers 30% of that, while the gaps keep half the alpha.
    glUniform3f(loc.hatch, F("_HatchSpacing", 0), F("_HatchWidth", 0.3f), F("_HatchAlpha", 0.5f));
    // Width 0 means no outline. The shader finds the distance left to the edge from the uv: 2
    // units from the centre at uv.y 0.5 leaves 2 more to go.
    glUniform3f(loc.rim, F("_RimWidth", 0), F("_RimFade", 0), 0);
    // Without a colour of its own the outline takes the base colour and alpha, before any fade or
    // hatching thins them.
    Color rimColor = m && m->HasProperty("_RimColor") ? m->GetColor("_RimColor") : base;
    glUniform4f(loc.rimColor, rimColor.r, rimColor.g, rimColor.b, rimColor.a);
    // Alpha 0 leaves the colour between the stripes as it was.
    Color hatchColor = m && m->HasProperty("_HatchColor") ? m->GetColor("_HatchColor") : Color{0, 0, 0, 0};
    glUniform4f(loc.hatchColor, hatchColor.r, hatchColor.g, hatchColor.b, hatchColor.a);
    if (t) glBindTexture(GL_TEXTURE_2D, t->glId());
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
}

// Draws a throwaway triangle in each combination of program, blending and culling, because drivers
// often put off part of a program's build until its first draw in a given state. Paying for that
// here avoids hitches later. It runs a frame of its own, so it must not be called between
// BeginFrame and EndScene.
void GlBackend::WarmUp(int width, int height) {
    // The states stay built for the context's life: a window opened on its own thread
    // has warmed them before the loading screen asks again.
    if (warmed_) return;
    warmed_ = true;
    Mesh mesh;
    mesh.name = "(warm-up)";
    mesh.SetVertices({{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, -1, 0.5f}});
    mesh.SetTriangles({0, 1, 2});
    std::vector<Material> materials;
    // Transparent is left out because Draw sends it to the same program as Unlit.
    for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Dissolve}) {
        materials.emplace_back(k, Color::White());
        materials.back().name = "(warm-up)";
    }
    FrameParams f;
    f.width = width;
    f.height = height;
    BeginFrame(f);
    glEnable(GL_SCISSOR_TEST);
    // One pixel is enough to trigger the work, so hardly anything is shaded.
    glScissor(0, 0, 1, 1);
    // Counted apart, so these draws stay out of the caller's statistics.
    RenderStats ignored;
    DrawItem it;
    it.mesh = &mesh;
    // Three materials times transparency, culling and texture, each on or off, make 24 draws.
    for (auto& m : materials)
        for (bool transparent : {false, true})
            for (bool cull : {true, false})
                for (bool dot : {false, true}) {
                    it.material = &m;
                    it.transparent = transparent;
                    it.cull = cull;
                    it.softSprite = dot;
                    Draw(it, ignored);
                }
    // Waits for the driver to finish, so the cost falls here and not on a later frame.
    glFinish();
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EndScene();
}

// Ends the 3D part of the frame: stretches the offscreen scene over the window if there is one,
// then leaves GL in a known state for what is drawn on top.
void GlBackend::EndScene() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (offscreen_) {
        // The scene, stretched over the frame; the interface draws on it at full size.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, frame_.width, frame_.height);
        // The last draw may have left blending on; the scene has to replace the frame's contents,
        // not mix with them.
        glDisable(GL_BLEND);
        glUseProgram(stretchProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneColor_);
        glBindVertexArray(stretchVao_);
        // The three corners come out at (-1, -1), (3, -1) and (-1, 3), a triangle that covers the
        // whole screen; the parts outside are clipped.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(GL_TEXTURE_2D, 0);  // never left bound where the next frame draws into it
        offscreen_ = false;
        // The stretch program was bound without going through Use, so the remembered program no
        // longer holds.
        current_ = -1;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Drawing that follows starts with depth writes on, ordinary alpha blending and the full frame
    // as viewport, whichever path the scene took. The blend and cull memory is not updated here;
    // BeginFrame resets it.
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, frame_.width, frame_.height);
}

}  // namespace ink
