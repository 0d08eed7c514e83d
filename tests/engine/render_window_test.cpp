// The window backend on a real GL context (skipped without a display; the window
// test script runs these under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/render/camera.h"
#include "engine/render/fan_mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

struct Window : ::testing::Test {
    Engine e{test::QuietDef()};
    Renderer* r = nullptr;
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        RendererDef d;
        d.window = true;
        d.width = 270;
        d.height = 480;
        d.vsync = false;
        r = e.AddSystem(std::make_unique<Renderer>(e, d));
        std::string why;
        if (!r->Open(&why)) GTEST_SKIP() << "no GL window: " << why;
    }
};

}  // namespace

TEST_F(Window, DemoSceneDrawsEveryQueueAndShadersBuildForPhones) {
    ASSERT_TRUE(r->hasContext());
    std::string why;
    EXPECT_TRUE(r->CheckEsShaders(&why)) << why;
    e.scenes().LoadSceneNow("Demo");
    e.RunFrames(10);
    r->RequestScreenshot();
    e.Step();
    const RenderStats& s = r->stats();
    EXPECT_GE(s.opaque, 8);
    EXPECT_GE(s.transparent, 3) << "cone fan, shield, particles";
    EXPECT_GE(s.drawCalls, s.opaque + s.transparent);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->TakeScreenshot(px, w, h));
    EXPECT_EQ(w, int(e.screenSize.x));
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 7)
        colours.insert(uint32_t(px[i] >> 3) << 10 | uint32_t(px[i + 1] >> 3) << 5 | uint32_t(px[i + 2] >> 3));
    EXPECT_GT(colours.size(), 60u) << "a lit scene has many shades";
}

TEST_F(Window, RebuildingAMeshOfTheSameSizeReusesItsBuffers) {
    Object* cam = e.CreateObject("cam");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 8, -4});
    cam->transform().SetEulerAngles({60, 0, 0});
    cam->AddComponent<Camera>();
    Object* o = e.CreateObject("fan");
    o->AddComponent<MeshFilter>();
    auto* fan = o->AddComponent<FanMesh>();
    fan->segments = 100;
    fan->rebuildEveryFrame = true;
    o->AddComponent<MeshRenderer>();
    e.RunFrames(2);
    int64_t allocs = r->stats().bufferAllocations, uploads = r->stats().meshUploads;
    e.RunFrames(20);
    EXPECT_EQ(r->stats().bufferAllocations, allocs) << "same size: data replaced in place";
    EXPECT_GE(r->stats().meshUploads, uploads + 20) << "but uploaded every frame";
    fan->segments = 400;
    e.RunFrames(2);
    EXPECT_GT(r->stats().bufferAllocations, allocs) << "a bigger mesh grows its buffers";
}
