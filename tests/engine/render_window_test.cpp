// The window backend on a real GL context (skipped without a display; the window
// test script runs these under Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>

#include "engine/render/camera.h"
#include "engine/render/fan_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Opens a real window for each test and skips the test when there is no display or no GL window,
// so the bodies can use r without checking it. The tests run whole frames through the engine, then
// read the renderer's counters or the pixels of a screenshot. A screenshot has to be requested
// before the Step that draws it and taken afterwards. The input and lifecycle tests push SDL
// events, pump the window and only then Step, so that the frame sees them.
struct RenderWindow : ::testing::Test {
    Engine e{test::QuietDef()};
    Renderer* r = nullptr;
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        RendererDef d;
        d.window = true;
        d.width = 270;
        d.height = 480;
        d.vsync = false;
        // The engine takes ownership of the renderer; r is a plain pointer to it and must not be
        // used after e is gone.
        r = e.AddSystem(std::make_unique<Renderer>(e, d));
        std::string why;
        if (!r->Open(&why)) GTEST_SKIP() << "no GL window: " << why;
    }
};

}  // namespace

TEST_F(RenderWindow, DemoSceneDrawsEveryQueueAndShadersBuildForPhones) {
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
    // A sample of every seventh pixel is enough. Dropping the low 3 bits leaves 32 levels per
    // channel, so 200 and 207 both become 25 and count as one shade, which keeps slight noise from
    // raising the number much.
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 7)
        colours.insert(uint32_t(px[i] >> 3) << 10 | uint32_t(px[i + 1] >> 3) << 5 | uint32_t(px[i + 2] >> 3));
    EXPECT_GT(colours.size(), 60u) << "a lit scene has many shades";
}

TEST_F(RenderWindow, RebuildingAMeshOfTheSameSizeReusesItsBuffers) {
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
    // Two frames run first, so that the allocations for the new mesh are already counted when the
    // baseline is taken.
    e.RunFrames(2);
    int64_t allocs = r->stats().bufferAllocations, uploads = r->stats().meshUploads;
    e.RunFrames(20);
    EXPECT_EQ(r->stats().bufferAllocations, allocs) << "same size: data replaced in place";
    EXPECT_GE(r->stats().meshUploads, uploads + 20) << "but uploaded every frame";
    fan->segments = 400;
    e.RunFrames(2);
    EXPECT_GT(r->stats().bufferAllocations, allocs) << "a bigger mesh grows its buffers";
}

// Draws the same scene with batching off and then on. Six boxes and a sphere share the wall
// material, so seven draws become one and the count falls by 6. The coral floor has no partner to
// merge with and keeps its own draw.
TEST_F(RenderWindow, StillWallsDrawInOneBatchAndLookTheSame) {
    Object* cam = e.CreateObject("cam");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 9, -6});
    cam->transform().SetEulerAngles({55, 0, 0});
    cam->AddComponent<Camera>();
    auto wall = e.assets.Load<Material>("materials/wall.json");
    auto coral = e.assets.Load<Material>("materials/coral.json");
    std::vector<Object*> walls;
    auto place = [&](const char* mesh, Vec3 at, Vec3 scale, Vec3 euler, std::shared_ptr<Material> m) {
        Object* o = e.CreateObject("w");
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(scale);
        o->transform().SetEulerAngles(euler);
        o->AddComponent<MeshFilter>()->SetMesh(e.assets.Load<Mesh>(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return o;
    };
    place("plane", {0, 0, 0}, {1, 1, 1}, {}, coral);
    for (int i = 0; i < 6; ++i)  // rotated and unevenly scaled: normals must turn as the shader turns them
        walls.push_back(place("box", {float(i) - 2.5f, 0.5f, float(i % 3) - 1}, {0.5f, 1 + 0.3f * float(i), 2}, {0, float(i * 25), 0}, wall));
    walls.push_back(place("sphere", {2, 0.5f, 2}, {1, 1, 1}, {}, wall));
    auto shot = [&](bool batching) {
        r->staticBatching = batching;
        e.RunFrames(40);  // still for long enough to be batched
        r->RequestScreenshot();
        e.Step();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(r->TakeScreenshot(px, w, h));
        return px;
    };
    std::vector<uint8_t> single = shot(false);
    int singleDraws = r->stats().drawCalls;
    EXPECT_EQ(r->stats().batched, 0);
    std::vector<uint8_t> merged = shot(true);
    EXPECT_EQ(r->stats().batched, 7) << "the seven wall-material renderers, not the lone floor";
    EXPECT_EQ(r->stats().drawCalls, singleDraws - 6);
    EXPECT_EQ(r->stats().opaque, 8) << "still counted as drawn";
    ASSERT_EQ(single.size(), merged.size());
    size_t off = 0;
    // A channel may differ by up to 2 without being counted. A 270 by 480 frame has 518400 bytes,
    // so the limit below is 259 bytes that differ by more.
    for (size_t i = 0; i < single.size(); ++i) off += std::abs(int(single[i]) - int(merged[i])) > 2;
    EXPECT_LT(off, single.size() / 2000) << "the same picture";
    // One that moves leaves the batch and is drawn on its own, where it now is.
    walls[0]->transform().SetPosition({-2.5f, 0.5f, 3});
    // A single Step has to be enough to take the moved wall out of the batch; if it stayed in the
    // merged mesh, it would still show at its old place.
    e.Step();
    EXPECT_EQ(r->stats().batched, 6);
    e.RunFrames(40);
    EXPECT_EQ(r->stats().batched, 7) << "back in once it stands still again";
}

// Materials with an image and without one are drawn by different programs: each shows
// its own colours, the image tinted by the base colour, the plain one its base colour.
TEST_F(RenderWindow, ImagedAndPlainMaterialsEachShowTheirColours) {
    Object* cam = e.CreateObject("cam");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>();
    auto quad = [&](float x, Color base, std::shared_ptr<Texture> image) {
        // Unlit, so no light shifts the colours and the pixel tests below can use tight limits.
        auto m = std::make_shared<Material>(ShaderKind::Unlit, base);
        if (image) m->SetTexture("_BaseMap", image);
        Object* o = e.CreateObject("q");
        o->transform().SetPosition({x, 0, 0});
        o->transform().SetLocalScale({0.25f, 1, 0.5f});
        o->AddComponent<MeshFilter>()->SetMesh(e.assets.Load<Mesh>("plane"));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    };
    const uint8_t green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    quad(-1.6f, Color::White(), Texture::FromPixels(2, 2, green));        // green
    quad(1.6f, Color{0, 0, 1, 1}, nullptr);                                // blue
    quad(0, Color{1, 0, 0, 1}, Texture::FromPixels(2, 2, green));          // green x red: black
    struct Counts {
        int w = 0, h = 0, greens = 0, blues = 0, blacks = 0;
    };
    auto shoot = [&] {
        e.RunFrames(2);
        r->RequestScreenshot();
        e.Step();
        std::vector<uint8_t> px;
        Counts c;
        EXPECT_TRUE(r->TakeScreenshot(px, c.w, c.h));
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            int R = px[i], G = px[i + 1], B = px[i + 2];
            // Each comparison adds 0 or 1. The margin of 20 at either end allows for small
            // rounding differences while keeping the three colours apart.
            c.greens += R < 20 && G > 235 && B < 20;
            c.blues += R < 20 && G < 20 && B > 235;
            c.blacks += R < 20 && G < 20 && B < 20;
        }
        return c;
    };
    Counts full = shoot();
    // For a 270 by 480 frame this is 3240 pixels.
    int quadPixels = full.w * full.h / 40;  // each quad covers several times this
    EXPECT_GT(full.greens, quadPixels);
    EXPECT_GT(full.blues, quadPixels);
    EXPECT_GT(full.blacks, quadPixels);
    // A scene drawn at half the frame's size is stretched over the whole frame: the same
    // picture, give or take the quads' edges.
    r->sceneScale = 0.5f;
    Counts half = shoot();
    EXPECT_EQ(half.w, full.w);
    EXPECT_EQ(half.h, full.h);
    for (auto [a, b] : {std::pair{full.greens, half.greens}, {full.blues, half.blues}, {full.blacks, half.blacks}})
        EXPECT_NEAR(b, a, a / 10) << "the scene at half size covers what it covers at full size";
}

TEST_F(RenderWindow, OnePointerFromMouseOrFirstFingerWithTheOriginBottomLeft) {
    // The two sizes are kept apart because a high-density screen has more pixels than window
    // units: the engine's pointer is in pixels, while SDL's mouse events are in window units.
    Vec2 px = r->drawableSize(), win = r->window().size();
    auto frame = [&](std::initializer_list<SDL_Event> events) {
        // SDL copies an event when it is pushed, so the loop variable may go out of scope before
        // the pump reads the queue.
        for (SDL_Event ev : events) SDL_PushEvent(&ev);
        r->window().PumpEvents();
        e.Step();
    };
    auto mouse = [](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.which = which;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        return ev;
    };
    // SDL gives finger positions as fractions from 0 to 1, counted from the top left, so a finger
    // at y = 0.25 has to show up at 0.75 of the height in the engine.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        return ev;
    };
    frame({});
    // A touch arrives as a finger and as SDL's mouse copy of it: one press, at the finger.
    frame({finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(e.input.pressed);
    // The mouse copy says (5, 5). Were it used in place of the finger, x would be near 5 and not a
    // quarter of the width, which is 67.5 for 270 pixels.
    EXPECT_NEAR(e.input.position.x, 0.25f * px.x, 0.5f);
    EXPECT_NEAR(e.input.position.y, 0.75f * px.y, 0.5f) << "y counts up from the bottom";
    // A second finger is not the pointer.
    frame({finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f)});
    EXPECT_FALSE(e.input.pressed);
    EXPECT_TRUE(e.input.held);
    EXPECT_NEAR(e.input.position.x, 0.25f * px.x, 0.5f);
    frame({finger(SDL_FINGERUP, 2, 0.8f, 0.8f)});
    EXPECT_TRUE(e.input.held) << "lifting the second finger leaves the first down";
    frame({finger(SDL_FINGERUP, 1, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(e.input.released);
    EXPECT_FALSE(e.input.held);
    EXPECT_NEAR(e.input.position.x, 0.5f * px.x, 0.5f) << "a release lands where the finger left";

    // The mouse: window units from the top left become pixels from the bottom left.
    int x = int(win.x / 4), y = int(win.y / 8);
    frame({mouse(SDL_MOUSEBUTTONDOWN, x, y)});
    EXPECT_TRUE(e.input.pressed);
    EXPECT_NEAR(e.input.position.x, float(x) * px.x / win.x, 0.5f);
    EXPECT_NEAR(e.input.position.y, px.y - float(y) * px.y / win.y, 0.5f);
    frame({});
    EXPECT_TRUE(e.input.held);
    EXPECT_FALSE(e.input.pressed);
    frame({mouse(SDL_MOUSEBUTTONUP, x, y)});
    EXPECT_TRUE(e.input.released);

    // A click that goes down and up between two frames still shows as a press, then a release.
    frame({mouse(SDL_MOUSEBUTTONDOWN, x, y), mouse(SDL_MOUSEBUTTONUP, x, y)});
    // The press is reported in this frame and the release waits for the next one, which has no
    // events of its own. Code that looks at the input once a frame would otherwise see no click.
    EXPECT_TRUE(e.input.pressed);
    frame({});
    EXPECT_TRUE(e.input.released);
}

// The engine can be sent away for several overlapping reasons. The callbacks must run once for
// each change between away and back, not once for each event, and the running counts below check
// that after every step.
TEST_F(RenderWindow, LifecycleEventsReachTheEngineOnce) {
    int background = 0, quit = 0;
    e.onBackground.push_back([&] { ++background; });
    e.onQuit.push_back([&] { ++quit; });
    auto push = [&](std::initializer_list<SDL_Event> events) {
        for (SDL_Event ev : events) SDL_PushEvent(&ev);
        r->window().PumpEvents();
        e.Step();
    };
    // The display sends focus events of its own as the window comes up; only ours count.
    constexpr Uint32 kOurs = 0x7e57;
    // Returning 0 drops an event before it is queued. The filter holds for the whole process, so
    // it is taken off again on the last line; the checks in between are EXPECTs, which do not
    // leave the test early.
    SDL_SetEventFilter(
        [](void*, SDL_Event* ev) { return ev->type != SDL_WINDOWEVENT || ev->window.windowID == kOurs ? 1 : 0; },
        nullptr);
    auto window = [](Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        ev.window.windowID = kOurs;
        return ev;
    };
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    int foreground = 0;
    e.onForeground.push_back([&] { ++foreground; });
    auto app = [](Uint32 type) {
        SDL_Event ev{};
        ev.type = type;
        return ev;
    };
    push({window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(background, 1) << "losing focus is going to the background on a phone";
    EXPECT_TRUE(e.paused());
    push({window(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_EQ(background, 1) << "already away: one pause, one save";
    // Lost focus and being minimised are separate reasons to be away. Regaining focus clears one
    // of them, and the engine resumes only when RESTORED clears the other.
    push({window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(e.paused()) << "still minimised";
    push({window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(e.paused());
    EXPECT_EQ(foreground, 1);
    // A phone: background, then foreground, whatever the focus events do.
    push({app(SDL_APP_WILLENTERBACKGROUND), window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(background, 2);
    EXPECT_FALSE(r->canDraw()) << "no drawing while the phone has us in the background";
    // No FOCUS_GAINED is sent here, so coming to the foreground must also clear the focus lost
    // just above, or the engine would stay paused.
    push({app(SDL_APP_DIDENTERFOREGROUND)});
    EXPECT_FALSE(e.paused());
    EXPECT_TRUE(r->canDraw());
    EXPECT_EQ(foreground, 2);
    EXPECT_FALSE(e.quitRequested);
    // SDL follows the closing of the last window with a quit event of its own, so both are pushed
    // together here and onQuit still has to run just once.
    push({window(SDL_WINDOWEVENT_CLOSE), quitEvent});
    EXPECT_TRUE(e.quitRequested);
    EXPECT_EQ(quit, 1) << "closing the window and the quit that follows are one quit";
    SDL_SetEventFilter(nullptr, nullptr);
}
