// Security cameras: the camera's cone ends the level for the character it catches
// (once), and the camera's trigger raises the whole alarm on every entry.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/vision/camera_vision.h"
#include "game/vision/security_camera.h"
#include "support/game_level.h"

using namespace ink;
using namespace inkway;

namespace {

// Fixture for both tests: a small game on temporary assets, with builders for a camera with a cone
// and for a body it can see. Each test places its own objects after SetUp and then drives the
// engine frame by frame.
struct CameraScene : ::testing::Test {
    test::TempAssets files;
    // Declared after files, so it is destroyed first and the engine goes while files is still
    // alive.
    std::unique_ptr<Engine> e;

    void SetUp() override {
        files.CopyShipped("sounds");
        files.CopyShipped("materials");
        // The rfind from position 0 is a prefix test: it keeps the effect manager's template and
        // the templates starting with fx_.
        files.CopyShipped("templates", [](const std::string& n) { return n == "effect_manager.json" || n.rfind("fx_", 0) == 0; });
        files.Write("project.json", R"({"layers": {"8": "Wall", "9": "Player"}})");
        files.Write("config/am.json", R"({"levels": [], "mainCharacters": [{}]})");
        files.Write("scenes/S.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "EffectManager", "template": "templates/effect_manager.json"}]})");
        e = test::StartGame(files, "S");
        e->Step();
    }
    Audio& audio() { return *e->GetSystem<Audio>(); }
    int Played(const std::string& clip) {
        int n = 0;
        // The comparison adds 1 for a matching record and 0 otherwise. The count runs from the
        // last ClearRecords.
        for (auto& p : audio().played()) n += p.clip == clip;
        return n;
    }
    // The cone reaches 5 units and 30 degrees to either side of +z, so a body at {0, 0, 3} is well
    // inside it. The View child carries the mesh and the plain material that the alert material
    // later replaces.
    CameraVision* Camera(Vec3 at) {
        Object* cam = e->CreateObject("Camera");
        cam->transform().SetPosition(at);
        Object* view = e->CreateObject("View", &cam->transform());
        auto* f = view->AddComponent<MeshFilter>();
        view->AddComponent<MeshRenderer>()->SetSharedMaterial(e->assets.Load<Material>("materials/vision_cone.json"));
        auto* v = cam->AddComponent<CameraVision>();
        v->viewRadius = 5;
        v->viewAngle = 60;
        v->meshResolution = 0.5f;
        v->edgeResolveIterations = 2;
        v->edgeDstThreshold = 0.5f;
        // The masks hold one bit per layer, from the numbers in project.json: Player is 9, giving
        // 1 << 9 = 512, and Wall is 8, giving 256.
        v->targetMask.value = 1u << e->NameToLayer("Player");
        v->obstacleMask.value = 1u << e->NameToLayer("Wall");
        v->viewMeshFilter = f;
        v->alertMaterial.ptr = e->assets.Load<Material>("materials/vision_cone_alert.json");
        return v;
    }
    // The layer makes the body a target for the cone, while the tag is what the trigger test
    // changes to get a body that raises no alarm. Being kinematic without gravity, it stays where
    // the test puts it.
    Object* Walker(Vec3 at) {
        Object* p = e->CreateObject("Player");
        p->tag = "Player";
        p->layer = e->NameToLayer("Player");
        p->transform().SetPosition(at);
        auto* rb = p->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        p->AddComponent<CapsuleCollider>();
        return p;
    }
};

}  // namespace

TEST_F(CameraScene, ConeCatchesTheCharacterOnceAndLosesTheLevel) {
    CameraVision* cam = Camera({0, 0, 0});
    Object* p = Walker({0, 0, 3});
    e->RunFrames(3);
    // A body on the target layers without a Character is not recorded; it is looked at again.
    EXPECT_TRUE(cam->visibleTargets.empty());
    EXPECT_EQ(cam->viewMeshRenderer()->sharedMaterial()->path, "materials/vision_cone.json");

    auto* c = p->AddComponent<Character>();
    e->Step();
    ASSERT_EQ(cam->caught(), c);
    EXPECT_EQ(c->playerState, PlayerState::Lose);
    ASSERT_EQ(cam->visibleTargets.size(), 1u);
    EXPECT_EQ(cam->viewMeshRenderer()->sharedMaterial()->path, "materials/vision_cone_alert.json");

    // Set by hand so that a second catch would show: it would turn the state back to Lose during
    // the next three frames.
    c->playerState = PlayerState::Run;  // the follower's next decision
    e->RunFrames(3);
    EXPECT_EQ(c->playerState, PlayerState::Run) << "a camera reacts to a target once";
    EXPECT_EQ(cam->visibleTargets.size(), 1u);
}

TEST_F(CameraScene, TriggerRaisesTheAlarmOnEveryEntry) {
    Object* body = e->CreateObject("CameraBody");
    body->AddComponent<BoxCollider>()->isTrigger = true;
    body->AddComponent<MeshFilter>();
    auto* r = body->AddComponent<MeshRenderer>();
    auto* sc = body->AddComponent<SecurityCamera>();
    ReadCtx ctx;
    ctx.engine = e.get();
    // The alert material goes in through the component's JSON field, with ctx supplying the
    // engine.
    ReadComponentFields(*sc, Json::parse(R"({"_alertMAT": "materials/vision_cone_alert.json"})"), ctx);
    // Both bodies start 5 units away from the trigger at the origin, on opposite sides, so that
    // moving one there is a fresh entry.
    Object* p = Walker({0, 0, 5});
    Object* other = Walker({0, 0, -5});
    other->tag = "Untagged";
    int chases = 0;
    EventManager::EnemyChase.Subscribe(this, 1, [&] { ++chases; });
    e->RunFrames(2);
    // Drops what was recorded while the scene settled, so the sounds and vibrations below count
    // from zero. chases is not reset: it must still be 0 by itself.
    audio().ClearRecords();

    other->transform().SetPosition({0, 0, 0});  // not the player: nothing
    e->RunFrames(2);
    EXPECT_EQ(chases, 0);
    EXPECT_EQ(r->sharedMaterial(), nullptr);

    // Each pass enters and leaves, since only a body that has left can enter again. The totals add
    // up over the passes, so after the second each must be exactly 2; an alarm on leaving or on
    // staying inside would push them higher.
    for (int entry = 1; entry <= 2; ++entry) {
        p->transform().SetPosition({0, 0, 0});
        e->RunFrames(2);
        p->transform().SetPosition({0, 0, 5});
        e->RunFrames(2);
        EXPECT_EQ(chases, entry);
        EXPECT_EQ(int(audio().vibrations().size()), entry);
        EXPECT_EQ(Played("sounds/warning.ogg"), entry);
    }
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->sharedMaterial()->path, "materials/vision_cone_alert.json");
    // Takes the same pair as Subscribe. The handler refers to the local chases, so it must not
    // outlive this test.
    EventManager::EnemyChase.Unsubscribe(this, 1);

    sc->DisableCameras(3);
    EXPECT_TRUE(body->activeSelf());
    // No frame runs between the call and the check, so the object has to go inactive within the
    // call itself.
    sc->DisableCameras(0);
    EXPECT_FALSE(body->activeSelf());
}
