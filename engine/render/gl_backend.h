// The OpenGL side of the renderer: shaders, mesh buffers and the draw of one sorted
// list. Internal to engine/render; the Renderer system owns one while it has a window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace ink {

class Mesh;
class Material;
class Texture;
struct RenderStats;

struct DrawItem {
    Mesh* mesh = nullptr;
    Mat4 model;
    const Material* material = nullptr;
    float depth = 0;       // distance along the camera's forward axis
    int queue = 2000;
    int sortingOrder = 0;
    bool transparent = false;
    bool cull = true;      // back faces culled
    bool castShadows = false;
    bool softSprite = false;  // untextured: drawn as soft round dots (particles)
};

struct FrameParams {
    Mat4 viewProj;
    Vec3 eye;
    Vec3 lightDir{0.3f, -1, 0.4f};  // the way light travels
    Color lightColor{1, 1, 1, 1};
    Color ambientSky, ambientGround;
    Color clear;
    int width = 1, height = 1;
    // Smaller than width x height: the scene is drawn at this size and stretched over the
    // frame before the interface is drawn on it (at the frame's full size). 0: full size.
    int sceneWidth = 0, sceneHeight = 0;
};

class GlBackend {
public:
    GlBackend();
    ~GlBackend();
    // Compiles the shaders; false with the reason when the driver refuses them.
    bool Init(std::string* error);
    void BeginFrame(const FrameParams& f);
    void Draw(const DrawItem& item, RenderStats& stats);
    // Leaves the state documented for overlays (see render_system.h).
    void EndScene();
    // Draws one pixel with every shader kind, blend and culling state, then clears:
    // a driver that builds its shader variants on first use (software GL takes tens
    // of milliseconds each) builds them now instead of on a level's first frame.
    void WarmUp(int width, int height);
    // Compiles every shader in the phone dialect too (a check for tests).
    bool CheckEsShaders(std::string* error);

    std::shared_ptr<Texture> softDotTexture;

private:
    void Upload(Mesh& m, RenderStats& stats);
    struct Locations {
        GLint model = -1, viewProj = -1, normalMat = -1, baseColor = -1, baseMap = -1, mode = -1, opacity = -1,
              lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, eye = -1, edgeColor = -1,
              hatch = -1, rim = -1, rimColor = -1, hatchColor = -1;
    };
    // One program per shader kind (lit, unlit, dissolve), without and then with the
    // base map's lookup.
    static constexpr int kModes = 3;
    static constexpr int kPrograms = 2 * kModes;
    struct Program {
        GLuint id = 0;
        Locations loc;
        uint64_t frame = 0;  // the frame whose values it holds
    };
    void Use(int program);
    bool warmed_ = false;  // the pipeline states are built (they last with the context)
    Program programs_[kPrograms];
    int current_ = -1;
    uint64_t frameNumber_ = 0;
    FrameParams frame_;
    int blendState_ = -1, cullState_ = -1;
    // The smaller scene's target and the program that stretches it over the frame.
    bool BindSceneTarget(int width, int height);
    void DropSceneTarget();
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, stretchProgram_ = 0, stretchVao_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    bool offscreen_ = false;
};

}  // namespace ink
