// Main camera maths: screen rays, world to viewport, which camera is the main one.
#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

struct CameraMaths : ::testing::Test {
    Engine e{test::QuietDef()};
    Camera* cam = nullptr;
    void SetUp() override {
        EnableHeadlessRendering(e, 540, 960);
        Object* o = e.CreateObject("Cam");
        o->tag = "MainCamera";
        cam = o->AddComponent<Camera>();
    }
    void Place(Vec3 pos, Vec3 euler, float fov) {
        cam->transform().SetPosition(pos);
        cam->transform().SetEulerAngles(euler);
        cam->fieldOfView = fov;
    }
};

}  // namespace

TEST_F(CameraMaths, ScreenPointRayHitsGroundAndProjectsBack) {
    struct Case { Vec3 pos, euler; float fov; Vec2 screen; };
    const Case cases[] = {
        {{0, 13, -11}, {50, 0, 0}, 50, {270, 480}},
        {{0, 13, -11}, {50, 0, 0}, 50, {10, 20}},
        {{0, 13, -11}, {50, 0, 0}, 50, {530, 900}},
        {{4, 8, 2}, {70, 35, 0}, 65, {100, 700}},
        {{-3, 20, -3}, {89, -120, 0}, 30, {400, 123}},
    };
    for (const auto& c : cases) {
        Place(c.pos, c.euler, c.fov);
        Ray ray;
        ASSERT_TRUE(e.screenToRay(c.screen, ray));
        EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
        ASSERT_LT(ray.direction.y, 0) << "the camera looks down, so every ray meets the ground";
        Vec3 hit = ray.GetPoint(-ray.origin.y / ray.direction.y);
        EXPECT_NEAR(hit.y, 0, 1e-4f);
        Vec3 back = cam->WorldToScreenPoint(hit);
        EXPECT_NEAR(back.x, c.screen.x, 0.02f) << "screen " << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(back.y, c.screen.y, 0.02f);
        EXPECT_NEAR(back.z, Dot(hit - c.pos, cam->transform().forward()), 1e-3f) << "z is the depth in front";
        Vec3 vp;
        ASSERT_TRUE(e.worldToViewport(hit, vp));
        EXPECT_NEAR(vp.x, c.screen.x / 540, 1e-4f);
        EXPECT_NEAR(vp.y, c.screen.y / 960, 1e-4f);
        // The ray starts on the near plane.
        EXPECT_NEAR(Dot(ray.origin - c.pos, cam->transform().forward()), cam->nearClipPlane, 1e-4f);
    }
}

TEST_F(CameraMaths, WorldToViewportOfKnownPoints) {
    e.screenSize = {800, 800};
    Place({0, 0, 0}, {0, 0, 0}, 90);  // looks down +Z; at depth d the view spans +-d
    struct Case { Vec3 world, viewport; };
    const Case cases[] = {
        {{0, 0, 5}, {0.5f, 0.5f, 5}},
        {{5, 0, 5}, {1, 0.5f, 5}},       // +X is screen right
        {{0, -5, 5}, {0.5f, 0, 5}},      // below is the bottom (origin bottom left)
        {{-1, 2.5f, 10}, {0.45f, 0.625f, 10}},
        {{0, 0, -3}, {0.5f, 0.5f, -3}},  // behind: negative depth
    };
    for (const auto& c : cases) {
        Vec3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-5f);
    }
    // A wider screen sees further sideways: the same point moves towards the centre.
    e.screenSize = {1600, 800};
    EXPECT_NEAR(cam->WorldToViewportPoint({5, 0, 5}).x, 0.75f, 1e-5f);
    // Turning the camera right by 90 degrees brings +X to the centre.
    Place({0, 0, 0}, {0, 90, 0}, 90);
    Vec3 v = cam->WorldToViewportPoint({7, 0, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 7, 1e-5f);
}

TEST_F(CameraMaths, MainCameraIsTheTaggedOneThenTheFirstEnabled) {
    Object* other = e.CreateObject("Other");
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(e), cam) << "tagged wins even when created first";
    cam->object().tag = "Untagged";
    EXPECT_EQ(Camera::main(e), cam) << "untagged: the first one";
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(e), second) << "a disabled camera is skipped";
    second->object().SetActive(false);
    EXPECT_EQ(Camera::main(e), nullptr);
    Ray r;
    EXPECT_FALSE(e.screenToRay({1, 1}, r));
    Vec3 vp;
    EXPECT_FALSE(e.worldToViewport({0, 0, 0}, vp));
}

TEST_F(CameraMaths, BadLensValuesAreNamed) {
    test::TempAssets a;
    a.Write("t.json", R"({"object": {"name": "C", "components": [{"type": "Camera", "fieldOfView": 0}]}})");
    Engine e2([&] { auto d = test::QuietDef(); d.assetsRoot = a.root; return d; }());
    try {
        e2.assets.Load<Template>("t.json");
        FAIL() << "a zero field of view must not load";
    } catch (const ContentError& ex) {
        EXPECT_NE(std::string(ex.what()).find("fieldOfView"), std::string::npos) << ex.what();
    }
}

TEST_F(CameraMaths, OpaqueDrawFrontToBackThenTransparentBackToFront) {
    Place({0, 0, 0}, {0, 0, 0}, 60);  // looks down +Z
    auto opaque = std::make_shared<Material>(ShaderKind::Lit);
    auto glass = std::make_shared<Material>(ShaderKind::Transparent, Color{1, 1, 1, 0.5f});
    auto add = [&](const char* name, float z, const std::shared_ptr<Material>& m) {
        Object* o = e.CreateObject(name);
        o->transform().SetPosition({0, 0, z});
        o->AddComponent<MeshFilter>()->SetMesh(Mesh::Primitive("box"));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(m);
        return static_cast<RendererComponent*>(r);
    };
    // Created in a shuffled order so that creation order cannot pass for sorting.
    auto* glassMid = add("GlassMid", 8, glass);
    auto* far = add("Far", 20, opaque);
    auto* glassNear = add("GlassNear", 3, glass);
    auto* near = add("Near", 4, opaque);
    auto* glassFar = add("GlassFar", 15, glass);
    auto* mid = add("Mid", 10, opaque);
    add("Behind", -10, opaque);  // outside the view: not drawn
    e.Step();
    auto* r = e.GetSystem<Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->drawOrder(), (std::vector<RendererComponent*>{near, mid, far, glassFar, glassMid, glassNear}));
    EXPECT_EQ(r->stats().culled, 1);
}

// A round primitive drawn small is drawn with a coarser stand-in (its outline strays
// under a pixel); one drawn large keeps every triangle, and a mesh without stand-ins
// is drawn as it is at any size.
TEST_F(CameraMaths, SmallRoundShapesDrawWithFewerTriangles) {
    Place({0, 0, 0}, {0, 0, 0}, 60);  // 960 pixels high: about 831 pixels per unit at 1
    auto sphere = Mesh::Primitive("sphere");
    ASSERT_EQ(sphere->lods.size(), 3u);
    const int full = sphere->triangleCount(), fine = sphere->lods[0].mesh->triangleCount(), mid = sphere->lods[1].mesh->triangleCount(),
              low = sphere->lods.back().mesh->triangleCount();
    ASSERT_LT(fine, full);
    ASSERT_LT(mid, fine);
    ASSERT_LT(low, mid);
    auto plain = Mesh::Sphere();  // made by hand: no stand-ins
    Object* o = e.CreateObject("Ball");
    auto* filter = o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(ShaderKind::Lit));
    auto* r = e.GetSystem<Renderer>();
    struct Case { float distance; float scale; int triangles; };
    // Bounds radius sqrt(3)/2 x scale, seen at `distance`: pixels = 831 x radius / distance.
    for (Case c : {Case{2, 1, full}, Case{15, 1, fine}, Case{40, 1, mid}, Case{100, 1, low}, Case{100, 10, full},
                   Case{40, 0.1f, low}}) {
        filter->SetMesh(sphere);
        o->transform().SetPosition({0, 0, c.distance});
        o->transform().SetLocalScale({c.scale, c.scale, c.scale});
        e.Step();
        EXPECT_EQ(r->stats().triangles, c.triangles) << "at " << c.distance << " scale " << c.scale;
        filter->SetMesh(plain);
        e.Step();
        EXPECT_EQ(r->stats().triangles, full) << "no stand-ins, at " << c.distance;
    }
}

TEST_F(CameraMaths, FramedPointsFillTheAreaWithoutLeavingIt) {
    // Floors of different shapes seen down a tilted lens on a phone, a tall phone and a
    // tablet: every corner shows inside the area, the binding axis touches both of its
    // edges, and the other axis is centred.
    struct Case { std::vector<Vec3> points; Vec2 screen, lo, hi; Vec3 euler; };
    auto box = [](float x0, float x1, float z0, float z1, float y1) {
        std::vector<Vec3> p;
        for (int k = 0; k < 8; ++k) p.push_back({k & 1 ? x1 : x0, k & 2 ? y1 : 0.0f, k & 4 ? z1 : z0});
        return p;
    };
    std::vector<Vec3> ell = box(-5, 0, -30, -10, 1.2f), arm = box(0, 5, -17, -10, 1.2f);
    ell.insert(ell.end(), arm.begin(), arm.end());
    const Case cases[] = {
        {box(-5.5f, 5.5f, -30.5f, -9.5f, 1.2f), {540, 960}, {0.03f, 0.1f}, {0.97f, 0.84f}, {63, 0, 0}},
        {box(-7.5f, 7.5f, -26.5f, -13.5f, 1.2f), {1080, 2400}, {0.03f, 0.15f}, {0.97f, 0.8f}, {63, 0, 0}},
        {box(-7.5f, 7.5f, -26.5f, -13.5f, 1.2f), {1536, 2048}, {0, 0}, {1, 1}, {63, 0, 0}},
        {ell, {540, 960}, {0.1f, 0.2f}, {0.9f, 0.7f}, {50, 20, 0}},
    };
    for (const auto& c : cases) {
        e.screenSize = c.screen;
        Place({0, 0, 0}, c.euler, 50);
        Vec3 at;
        ASSERT_TRUE(FramePoints(c.points, cam->transform().rotation(), 50, c.screen.x / c.screen.y, c.lo, c.hi, 1, at));
        cam->transform().SetPosition(at);
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const Vec3& p : c.points) {
            Vec3 v = cam->WorldToViewportPoint(p);
            EXPECT_GT(v.z, 1 - 1e-3f);
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
        const float eps = 1e-3f;
        EXPECT_GE(lo.x, c.lo.x - eps);
        EXPECT_GE(lo.y, c.lo.y - eps);
        EXPECT_LE(hi.x, c.hi.x + eps);
        EXPECT_LE(hi.y, c.hi.y + eps);
        bool wideBinds = std::fabs(lo.x - c.lo.x) < eps && std::fabs(hi.x - c.hi.x) < eps;
        bool tallBinds = std::fabs(lo.y - c.lo.y) < eps && std::fabs(hi.y - c.hi.y) < eps;
        EXPECT_TRUE(wideBinds || tallBinds) << "as close as the area allows";
        EXPECT_NEAR(lo.x + hi.x, c.lo.x + c.hi.x, eps) << "centred across";
        EXPECT_NEAR(lo.y + hi.y, c.lo.y + c.hi.y, eps) << "centred up the screen";
    }
    Vec3 untouched{1, 2, 3};
    EXPECT_FALSE(FramePoints({}, Quat::Identity(), 50, 0.5f, {0, 0}, {1, 1}, 1, untouched));
    EXPECT_FALSE(FramePoints({{0, 0, 0}}, Quat::Identity(), 50, 0.5f, {0.5f, 0}, {0.5f, 1}, 1, untouched));
    EXPECT_EQ(untouched, (Vec3{1, 2, 3}));
}
