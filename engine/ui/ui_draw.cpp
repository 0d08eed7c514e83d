// Drawing of the canvases with raw GL (one batched quad shader with signed-distance
// shapes, fills and text), and the Dear ImGui overlay. Window backend only.
#include <cmath>
#include <cstddef>

#include "engine/core/engine.h"
#include "engine/render/gl.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

namespace ink {

namespace {

// Maps window pixels, origin bottom left, to clip space: on a screen 1080 wide, x of 0, 540 and
// 1080 become -1, 0 and 1. The shape parameters are the same at all six vertices of a quad, so
// interpolation leaves them constant; only the texture coordinates and the local position vary
// across it.
const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aLocalHalf;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocalHalf;
out vec4 vParams;
out vec4 vFill;
out vec4 vOutline;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vLocalHalf = aLocalHalf;
    vParams = aParams;
    vFill = aFill;
    vOutline = aOutline;
    gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// sdRound gives the signed distance to a rounded box, negative inside; the outline is a band just
// within the edge. A straight fill ends in a one-pixel ramp: at amount 0.25 a bar of 200 pixels is
// cut at 50. A radial fill measures the clockwise angle from its origin side, so starting at the
// top, a point to the right lies a quarter turn on. Multiplying the angle by the distance from the
// centre keeps that edge one pixel soft as well. Amounts of 0 and 1 return early, as the ramp
// would leave a seam along the origin.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vLocalHalf;
in vec4 vParams;   // radius, softness, mode (0 image, 1 shape, 2 text), outline width
in vec4 vFill;     // method (0 none, 1 horizontal, 2 vertical, 3 radial), amount, origin, clockwise
in vec4 vOutline;
uniform sampler2D uTex;
out vec4 fragColor;

float sdRound(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return min(max(q.x, q.y), 0.0) + length(max(q, vec2(0.0))) - r;
}

float fillMask() {
    float m = vFill.x;
    if (m < 0.5) return 1.0;
    vec2 p = vLocalHalf.xy;
    vec2 h = max(vLocalHalf.zw, vec2(0.0001));
    float amount = vFill.y;
    if (m < 2.5) {
        float along = m < 1.5 ? p.x + h.x : p.y + h.y;
        float len = m < 1.5 ? 2.0 * h.x : 2.0 * h.y;
        if (vFill.z > 0.5) along = len - along;
        return clamp(amount * len - along + 0.5, 0.0, 1.0);
    }
    if (amount >= 1.0) return 1.0;
    if (amount <= 0.0) return 0.0;
    vec2 s = vFill.z < 0.5 ? vec2(0.0, -1.0) : vFill.z < 1.5 ? vec2(1.0, 0.0) : vFill.z < 2.5 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
    float tau = 6.2831853;
    float cw = atan(-(s.x * p.y - s.y * p.x), dot(s, p));
    if (cw < 0.0) cw += tau;
    float a = vFill.w > 0.5 ? cw : tau - cw;
    return clamp(0.5 - (a - amount * tau) * length(p), 0.0, 1.0);
}

void main() {
    float mode = vParams.z;
    vec4 c = vColor;
    if (mode < 0.5) {
        c *= texture(uTex, vUv);
    } else if (mode < 1.5) {
        vec2 h = vLocalHalf.zw;
        float r = min(vParams.x, min(h.x, h.y));
        float d = sdRound(vLocalHalf.xy, h, r);
        float aa = max(vParams.y, 0.7);
        float cover = 1.0 - smoothstep(-aa, aa, d);
        if (vParams.w > 0.0) {
            float inner = 1.0 - smoothstep(-0.7, 0.7, d + vParams.w);
            c = mix(vOutline, c, inner);
        }
        c *= texture(uTex, vUv);
        c.a *= cover;
    } else {
        c.a *= texture(uTex, vUv).a;
    }
    c.a *= fillMask();
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// One vertex as the shader reads it: 24 floats in six groups of four. Ready's attribute offsets
// depend on this order, so a field added or moved here needs the same change there and in the
// vertex shader.
struct Vert {
    float x, y, u, v;
    float r, g, b, a;
    float lx, ly, hx, hy;
    float radius, soft, mode, outline;
    float fm, fa, fo, fc;
    float or_, og, ob, oa;
};

// What a caller of Quad fills in. Left at its defaults, apart from rectangle and colour, it is a
// textured rectangle without padding, outline or fill.
struct QuadDesc {
    Rect r;              // the shape's rectangle, pixels
    float pad = 0;       // the quad grows by this on every side (shadows, antialiasing)
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color;
    float radius = 0, soft = 0, mode = 0, outline = 0;
    Color outlineColor;
    float fill[4] = {0, 0, 0, 0};
};

}  // namespace

// The GL objects and the batch being built. Frame binds the state, DrawImage and DrawText turn
// components into Quad calls, and Flush draws what has gathered under one texture. Overlay keeps
// its ImGui state here too, set up separately on first use.
struct UiSystem::Draw {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint uScreen = -1, uTex = -1;
    uintptr_t context = 0;
    std::shared_ptr<Texture> white = Texture::Solid();
    std::vector<Vert> verts;
    // Texture of the vertices waiting in verts. The pointer is borrowed, and Frame resets it so
    // that none is carried over from the frame before.
    Texture* bound = nullptr;
    Vec2 screen;
    // Set when the shader does not build. Ready then refuses from there on, so the error is logged
    // once and not every frame.
    bool failed = false;
    bool imgui = false;
    std::shared_ptr<Font> labelFont;
    ImFont* imFont = nullptr;

    ~Draw() {
        // GL names belong to the context that made them; in a different one the same numbers could
        // stand for other objects.
        if (context && context == gl::CurrentContextToken()) {
            glDeleteProgram(program);
            glDeleteBuffers(1, &vbo);
            glDeleteVertexArrays(1, &vao);
            if (imgui) {
                ImGui_ImplOpenGL3_Shutdown();
                ImGui_ImplSDL2_Shutdown();
                ImGui::DestroyContext();
            }
        }
        // Without the window's context the backends cannot be shut down cleanly; the
        // process is ending anyway, so their few objects are left to it.
    }

    bool Ready(Engine& e) {
        uintptr_t ctx = gl::CurrentContextToken();
        if (!ctx || failed) return false;
        // A changed context token falls through and builds the program, vertex array and buffer
        // anew for that context.
        if (ctx == context && program) return true;
        context = ctx;
        std::string err;
        program = gl::BuildProgram(kVertex, kFragment, &err, "ui");
        if (!program) {
            e.log.Error(err);
            failed = true;
            return false;
        }
        uScreen = glGetUniformLocation(program, "uScreen");
        uTex = glGetUniformLocation(program, "uTex");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(GLuint(i));
            // Attribute i starts at byte i * 16: location 4, aFill, reads from byte 64, where fm
            // sits. The call also records the currently bound buffer in the vertex array, so both
            // must be bound before the loop.
            glVertexAttribPointer(GLuint(i), 4, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<void*>(size_t(i) * 16));
        }
        glBindVertexArray(0);
        return true;
    }

    // Relies on the program, vertex array and buffer that Frame has bound. Each upload replaces
    // the buffer's whole contents, so every batch starts at vertex 0.
    void Flush() {
        if (verts.empty()) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, bound ? bound->glId() : white->glId());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vert)), verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
        verts.clear();
    }

    // Queues two triangles. Neighbouring quads with the same texture share a draw call, and a
    // change of texture draws the waiting ones first, so the order of calls still decides what
    // covers what.
    void Quad(Texture* tex, const QuadDesc& q) {
        // Multiplying by white leaves the vertex colour as it is, so plain shapes can use the same
        // shader path as sprites.
        if (!tex) tex = white.get();
        if (tex != bound) {
            // Must run before bound changes, because Flush draws the waiting vertices with bound.
            Flush();
            bound = tex;
        }
        float x0 = q.r.x - q.pad, y0 = q.r.y - q.pad, x1 = q.r.x + q.r.w + q.pad, y1 = q.r.y + q.r.h + q.pad;
        float cx = q.r.x + q.r.w * 0.5f, cy = q.r.y + q.r.h * 0.5f, hx = q.r.w * 0.5f, hy = q.r.h * 0.5f;
        // Texture coordinates stretch over the shape's own rectangle.
        auto uv = [&](float x, float y, float& u, float& v) {
            // The padding extrapolates past the ends: a shape 100 pixels wide with a pad of 1 runs
            // from -0.01 to 1.01 for u0 = 0 and u1 = 1. A zero width takes u0 and avoids the
            // division.
            u = q.r.w > 0 ? q.u0 + (x - q.r.x) / q.r.w * (q.u1 - q.u0) : q.u0;
            v = q.r.h > 0 ? q.v0 + (y - q.r.y) / q.r.h * (q.v1 - q.v0) : q.v0;
        };
        auto vert = [&](float x, float y) {
            Vert v{};
            v.x = x;
            v.y = y;
            uv(x, y, v.u, v.v);
            v.r = q.color.r; v.g = q.color.g; v.b = q.color.b; v.a = q.color.a;
            // Position from the centre, and half the size without padding, so growing the quad
            // does not alter the distances or fill measured in the shader.
            v.lx = x - cx; v.ly = y - cy; v.hx = hx; v.hy = hy;
            v.radius = q.radius; v.soft = q.soft; v.mode = q.mode; v.outline = q.outline;
            v.fm = q.fill[0]; v.fa = q.fill[1]; v.fo = q.fill[2]; v.fc = q.fill[3];
            v.or_ = q.outlineColor.r; v.og = q.outlineColor.g; v.ob = q.outlineColor.b; v.oa = q.outlineColor.a;
            verts.push_back(v);
        };
        vert(x0, y0); vert(x1, y0); vert(x1, y1);
        vert(x0, y0); vert(x1, y1); vert(x0, y1);
    }

    void DrawImage(Image& img, const Rect& r, float alpha, float scale) {
        Color c = img.color;
        c.a *= alpha;
        // A circle is a rounded box whose radius is half the shorter side, so a 200 x 100
        // rectangle gives a pill with radius 50.
        float radius = img.shape == ImageShape::Circle ? std::min(r.w, r.h) * 0.5f
                       : img.shape == ImageShape::RoundedRect ? img.radius * scale
                                                              : 0.0f;
        // Queued before the image so that it lies underneath. It follows the full rectangle, not
        // the letterboxed one, and takes no fill.
        if (img.shadow > 0 && img.shadowColor.a > 0) {
            QuadDesc s;
            float soft = img.shadow * scale;
            s.r = {r.x + img.shadowOffset.x * scale, r.y + img.shadowOffset.y * scale, r.w, r.h};
            // The blur fades out `soft` pixels beyond the edge, so the quad must reach at least
            // that far or the shadow would be cut off. A shadow of 20 at scale 0.5 gives soft 10
            // and pad 15.
            s.pad = soft * 1.5f;
            s.color = img.shadowColor;
            s.color.a *= alpha;
            s.radius = radius;
            s.soft = soft;
            s.mode = 1;
            Quad(nullptr, s);
        }
        QuadDesc q;
        q.r = img.DrawRect(r);
        q.color = c;
        q.radius = radius;
        q.outline = img.outlineWidth * scale;
        q.outlineColor = img.outlineColor;
        q.outlineColor.a *= alpha;
        // Rounded or outlined images need the distance shader, plus one pixel of padding for the
        // edge's outer 0.7 pixel ramp. Others keep their hard rectangle edges.
        bool shaped = radius > 0 || q.outline > 0;
        q.mode = shaped ? 1 : 0;
        q.pad = shaped ? 1 : 0;
        if (img.type == ImageType::Filled) {
            // Shifted by one because 0 means no fill in the shader: Horizontal becomes 1, Vertical
            // 2 and Radial360 3. Reordering the enum would change what is drawn.
            q.fill[0] = float(int(img.fillMethod) + 1);
            q.fill[1] = img.fillAmount();
            q.fill[2] = float(img.fillOrigin);
            q.fill[3] = img.fillClockwise ? 1.0f : 0.0f;
        }
        Quad(img.sprite.get(), q);
    }

    void DrawText(Text& t, const Rect& r, float alpha, float scale) {
        const TextLayout& L = t.Layout();
        Font* f = t.fontAsset();
        if (!f || L.glyphs.empty()) return;
        float px = L.fontSize * scale;
        // Atlases exist for whole pixel sizes only, so the nearest is used and k makes up the
        // rest: 48 units at scale 0.53 is 25.44 pixels, drawn from size 25 with k about 1.018.
        int pixelSize = std::max(4, int(std::lround(px)));
        float k = px / float(pixelSize);
        const SpriteSheet* sheet = t.sheet();
        auto pass = [&](Vec2 offset, const Color* tint) {
            for (auto& g : L.glyphs) {
                if (g.codepoint == 0) {
                    // Icons are left out of the shadow pass, the one that has a tint, and wherever
                    // the sheet has no such cell or no texture.
                    if (tint || !sheet || g.sprite < 0 || g.sprite >= int(sheet->sprites.size()) || !sheet->texture) continue;
                    const Rect& cell = sheet->sprites[size_t(g.sprite)].px;
                    float tw = float(sheet->texture->width), th = float(sheet->texture->height);
                    QuadDesc q;
                    q.r = {r.x + g.box.x * scale, r.y + g.box.y * scale, g.box.w * scale, g.box.h * scale};
                    q.u0 = cell.x / tw;
                    q.u1 = (cell.x + cell.w) / tw;
                    // Cells are measured from the top of the image while v runs upwards. In a
                    // texture 256 high, a cell at y 0 with height 64 covers v from 0.75 to 1.
                    q.v0 = 1.0f - (cell.y + cell.h) / th;
                    q.v1 = 1.0f - cell.y / th;
                    q.color = g.color;
                    q.color.a *= alpha;
                    Quad(sheet->texture.get(), q);
                    continue;
                }
                Font::Glyph gl;
                // A character without a glyph shows as a question mark, and is skipped if the font
                // lacks that too.
                if (!f->GlyphAt(g.codepoint, pixelSize, gl) && !f->GlyphAt('?', pixelSize, gl)) continue;
                float ox = r.x + (g.x + offset.x) * scale, oy = r.y + (g.baseline + offset.y) * scale;
                QuadDesc q;
                // Snap the pen to whole pixels: glyphs were rasterised on the pixel grid.
                float sx = std::round(ox + gl.x0 * k), sy = std::round(oy + gl.y0 * k);
                q.r = {sx, sy, (gl.x1 - gl.x0) * k, (gl.y1 - gl.y0) * k};
                q.u0 = gl.u0; q.u1 = gl.u1; q.v0 = gl.v0; q.v1 = gl.v1;
                q.color = tint ? *tint : g.color;
                q.color.a *= alpha;
                q.mode = 2;
                Quad(f->Atlas(pixelSize), q);
            }
        };
        if (t.shadowColor.a > 0) {
            Color sc = t.shadowColor;
            // The shadow fades along with the label's own colour; the alpha of the groups is
            // applied later, per glyph.
            sc.a *= t.color.a;
            pass(t.shadowOffset, &sc);
        }
        pass({0, 0}, nullptr);
    }

    // Draws the items in list order, later ones on top. Components that are not graphics are
    // passed over, and Flush at the end sends the last batch, which no change of texture would
    // push out.
    void Frame(Engine& e, const std::vector<UiSystem::Item>& items) {
        if (!Ready(e)) return;
        screen = e.screenSize;
        glUseProgram(program);
        glUniform2f(uScreen, screen.x, screen.y);
        glUniform1i(uTex, 0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnable(GL_BLEND);
        // Alpha is blended with a source factor of one, so it builds up as coverage. Using source
        // alpha there as well would square it and lower the target's alpha under translucent
        // items.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        bound = nullptr;
        for (auto& it : items) {
            float alpha = it.group.alpha;
            if (alpha <= 0) continue;
            auto* g = dynamic_cast<Graphic*>(it.comp);
            if (!g) continue;
            float scale = it.unitScale;
            if (auto* img = dynamic_cast<Image*>(g)) DrawImage(*img, it.screen, alpha, scale);
            else if (auto* txt = dynamic_cast<Text*>(g)) DrawText(*txt, it.screen, alpha, scale);
        }
        Flush();
        glBindVertexArray(0);
        glUseProgram(0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Draws labels and debug windows through ImGui, which is not set up until a frame has one of
    // them to show.
    void Overlay(Engine& e, Renderer* r, const std::vector<OverlayLabel>& labels, const std::vector<std::function<void()>>& debug) {
        if (labels.empty() && debug.empty()) return;
        if (!imgui) {
            if (!r->window().sdlWindow()) return;
            IMGUI_CHECKVERSION();
            ImGui::CreateContext();
            ImGuiIO& io = ImGui::GetIO();
            // Keeps ImGui from writing its window layout to a settings file.
            io.IniFilename = nullptr;
            try {
                // If loading throws, imFont stays null and the labels use ImGui's current font.
                labelFont = LoadFont(e, "regular");
                imFont = io.Fonts->AddFontFromFileTTF(labelFont->path().c_str(), 32.0f);
            } catch (const std::exception& ex) {
                e.log.Warn(std::string("overlay: ") + ex.what() + "; using the built-in font");
            }
            ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(r->window().sdlWindow()), r->window().glContext());
            ImGui_ImplOpenGL3_Init(gl::NativeDialect() == gl::Dialect::Es300 ? "#version 300 es" : "#version 330 core");
            r->window().onEvent.push_back([](const void* ev) { ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(ev)); });
            imgui = true;
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // Draw in drawable pixels, whatever the window's logical size.
        io.DisplaySize = ImVec2(e.screenSize.x, e.screenSize.y);
        // The size and scale replace what the SDL backend has just set, so they belong after its
        // NewFrame and before ImGui::NewFrame, which reads them.
        io.DisplayFramebufferScale = ImVec2(1, 1);
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        ImFont* font = imFont ? imFont : ImGui::GetFont();
        for (auto& l : labels) {
            // Measured with the same wrap width as it is drawn, so that a wrapped label
            // aligned to the middle or the bottom of its rectangle stays inside it.
            float wrap = l.rect.w > 0 ? l.rect.w : 0.0f;
            ImVec2 sz = font->CalcTextSizeA(l.fontSize, FLT_MAX, wrap, l.text.c_str());
            // Alignments count along rows of three: 7 gives column 1 and row 2, centred at the
            // bottom. Here y grows downwards, so row 0 is the top.
            int col = int(l.alignment) % 3, row = int(l.alignment) / 3;
            float x = l.rect.x + (col == 0 ? 0 : col == 1 ? (l.rect.w - sz.x) * 0.5f : l.rect.w - sz.x);
            float y = l.rect.y + (row == 0 ? 0 : row == 1 ? (l.rect.h - sz.y) * 0.5f : l.rect.h - sz.y);
            ImU32 c = ImGui::ColorConvertFloat4ToU32(ImVec4(l.color.r, l.color.g, l.color.b, l.color.a));
            dl->AddText(font, l.fontSize, ImVec2(x, y), c, l.text.c_str(), nullptr, wrap);
        }
        // Runs between NewFrame and Render, the only span in which these callbacks may issue ImGui
        // calls.
        for (auto& fn : debug) fn();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
};

UiSystem::UiSystem(Engine& e) : e_(e) { order = 100; }  // after the renderer's scene pass
// Defined here because destroying draw_ needs the complete Draw type.
UiSystem::~UiSystem() = default;

// Clears the old labels before the OnGUI calls, which run even when nothing can be drawn. After
// that the canvases are drawn first and the overlay on top of them.
void UiSystem::OnRenderOverlay() {
    labels_.clear();
    e_.FindObjectsOfType(guis_);
    for (auto* g : guis_) g->OnGUI();
    Renderer* r = e_.GetSystem<Renderer>();
    if (!r || !r->canDraw()) return;
    // Created only once drawing is possible, so a run without a window never makes it.
    if (!draw_) draw_ = std::make_unique<Draw>();
    Collect(items_);
    draw_->Frame(e_, items_);
    draw_->Overlay(e_, r, labels_, debugGui);
}

}  // namespace ink
