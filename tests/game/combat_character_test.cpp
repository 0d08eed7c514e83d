// The player character built from the shipped template: companions, the state-change
// effects table, damage, capture, the popup throw and the timed resume.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"
#include "game/combat/animator_controller.h"
#include "game/combat/body_path.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/core/pooler.h"
#include "game/elements/items_manager.h"
#include "game/game.h"
#include "game/movement/path_mover.h"
#include "game/presentation/camera_manager.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Counts HideWall raises.
class WallProbe : public Component {
    INK_COMPONENT(WallProbe, Component)
public:
    int hides = 0;
    // Subscribing and unsubscribing are paired on enable and disable, so the event keeps no
    // pointer to a probe that has been switched off.
    void OnEnable() override { EventManager::HideWall.Subscribe(this, &WallProbe::Hide); }
    void OnDisable() override { EventManager::HideWall.Unsubscribe(this, &WallProbe::Hide); }
    void Hide() { ++hides; }
};
INK_REGISTER(WallProbe)

struct PlayerFixture : ::testing::Test {
    std::unique_ptr<Engine> e;
    Character* ch = nullptr;

    // Besides gtest's own call, the state table calls this once per row. The new engine is built
    // before the assignment destroys the old one, and ch then points to the new character; a
    // pointer kept from before the call is dead.
    void SetUp() override {
        e = std::make_unique<Engine>(test::QuietDef());
        EnablePhysics(*e);
        SetUpGame(*e);
        auto t = e->assets.Load<Template>("templates/player.json");
        ASSERT_TRUE(t);
        Object* p = e->Instantiate(*t);
        ch = p->GetComponent<Character>();
        ASSERT_TRUE(ch);
        e->Step();  // first frame: Idle
    }
    int EnabledSkins() const {
        int n = 0;
        // A null entry adds nothing to the count, so comparing the result with skinmeshs.size()
        // also proves that each slot is filled.
        for (auto& r : ch->skinmeshs) n += r && r->enabled();
        return n;
    }
    // Writing the field alone is not enough for these tests: ChangePlayerState reads it and
    // applies the effects, so the assignment must come first.
    void Set(PlayerState s) {
        ch->playerState = s;
        ch->ChangePlayerState();
    }
    std::string AnimState() const { return ch->animatorComponent()->GetCurrentStateInfo(0).name(); }
};

}  // namespace

TEST_F(PlayerFixture, TemplateWiresEveryCompanion) {
    EXPECT_TRUE(ch->pathMover());
    EXPECT_TRUE(ch->playerCollider());
    EXPECT_TRUE(ch->animatorController());
    EXPECT_TRUE(ch->characterEffect());
    EXPECT_TRUE(ch->itemsManager);
    ASSERT_TRUE(ch->animatorComponent());
    EXPECT_EQ(ch->object().tag, "Player");
    EXPECT_GE(ch->skinmeshs.size(), 10u) << "body, limbs, head and face parts";
    EXPECT_EQ(EnabledSkins(), int(ch->skinmeshs.size()));
    EXPECT_EQ(ch->animatorController()->bodyPaths.size(), 6u);
    for (auto& b : ch->animatorController()->bodyPaths) EXPECT_TRUE(b->rigidbody()->isKinematic);
    EXPECT_EQ(ch->playerState, PlayerState::Idle);
    EXPECT_EQ(ch->gameState, GameState::NotStart);
    EXPECT_EQ(ch->levelState, LevelState::NotPass);
    EXPECT_TRUE(ch->Alive);
    EXPECT_FALSE(ch->hasKey);
    EXPECT_EQ(ch->currentHealth, ch->maxHealth);
    EXPECT_TRUE(ch->animatorController()->InMovementState()) << "Idle is a walking state";
    EXPECT_EQ(AnimState(), "Idle");
}

// What each state leaves behind, from a walking character with two points queued.
struct StateCase {
    PlayerState state;
    bool skinsOn, colliderOn, canMove, pointsKept, animatorOn, ended;
};

TEST_F(PlayerFixture, ChangePlayerStateAppliesEachStatesEffects) {
    // Win and Lose both switch off the collider and mark the end, but only Lose stops the walk and
    // drops the queued points. Shock stops the walk yet keeps the points, and is the one row that
    // stops the animator. The value 9 names no state and must leave a walking character as it was.
    const StateCase cases[] = {
        {PlayerState::Idle, true, true, true, true, true, false},
        {PlayerState::Run, true, true, true, true, true, false},
        {PlayerState::Die, false, false, false, false, true, false},
        {PlayerState::Win, true, false, true, true, true, true},
        {PlayerState::Lose, true, false, false, false, true, true},
        {PlayerState::Shock, false, false, false, true, false, false},
        {PlayerState(9), true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        // A fresh character for each row: Die and Shock switch off skins, collider and walking,
        // and those leftovers would decide the next row's result.
        SetUp();
        SCOPED_TRACE(int(c.state));
        ch->pathMover()->pathPoints = {{1, 0, 1}, {2, 0, 2}};
        Set(c.state);
        // The two skin checks together rule out a half-hidden body. With 4 of 10 skins on, a row
        // that wants them on fails here; a row that wants them off passes here but fails the next
        // check, because 4 is not 0.
        EXPECT_EQ(EnabledSkins() == int(ch->skinmeshs.size()), c.skinsOn);
        EXPECT_EQ(EnabledSkins() == 0, !c.skinsOn);
        EXPECT_EQ(ch->playerCollider()->enabled(), c.colliderOn);
        EXPECT_EQ(ch->pathMover()->canMove, c.canMove);
        EXPECT_EQ(ch->pathMover()->pathPoints.size(), c.pointsKept ? 2u : 0u);
        EXPECT_EQ(ch->animatorComponent()->enabled(), c.animatorOn);
        EXPECT_EQ(ch->animatorController()->ended(), c.ended);
        EXPECT_TRUE(ch->object().activeSelf());
    }
}

// The object itself is switched off after the death, so Idle has two things to undo: the inactive
// object and the hidden skins.
TEST_F(PlayerFixture, IdleBringsBackAHiddenCharacter) {
    Set(PlayerState::Die);
    ch->object().SetActive(false);
    Set(PlayerState::Idle);
    EXPECT_TRUE(ch->object().activeSelf());
    EXPECT_EQ(EnabledSkins(), int(ch->skinmeshs.size()));
}

TEST_F(PlayerFixture, WinTwiceStaysOnTheSeatAndCelebratesOnce) {
    Object* seat = e->CreateObject("CharPoint");
    seat->AddComponent<WallProbe>();
    seat->transform().SetPosition({3, 0, 7});
    ch->transform().SetParent(&seat->transform());
    // The offset puts the character at (3.4, 0, 6.8) in the world, since the seat is not turned.
    // Win has to bring it back to the seat's own (3, 0, 7).
    ch->transform().SetLocalPosition({0.4f, 0, -0.2f});
    Set(PlayerState::Win);
    e->RunSeconds(0.2f);
    EXPECT_EQ(AnimState(), "Victory");
    e->RunSeconds(0.5f);
    // Moved off the seat again, so the second Win must place it anew and cannot pass on the result
    // of the first.
    ch->transform().SetLocalPosition({0.1f, 0, 0.1f});
    Set(PlayerState::Win);
    // Only one frame is run here: a cross-fade started by the second Win would still be under way
    // and IsInTransition would report it. After a longer run it would have finished unseen.
    e->Step();
    EXPECT_NEAR((ch->transform().position() - Vec3{3, 0, 7}).Magnitude(), 0, 1e-5f);
    EXPECT_EQ(AnimState(), "Victory");
    EXPECT_FALSE(ch->animatorComponent()->IsInTransition(0)) << "the second Win starts no new cross-fade";
    EXPECT_EQ(seat->GetComponent<WallProbe>()->hides, 2) << "each application hides the walls again";
    EXPECT_FALSE(ch->playerCollider()->enabled());
}

TEST_F(PlayerFixture, LoseFacesMinusZAndTheFaceCamera) {
    Object* rig = e->CreateObject("Rig");
    auto* cm = rig->AddComponent<CameraManager>();
    VirtualCamera* cams[4];
    for (int i = 0; i < 4; ++i) cams[i] = e->CreateObject("vcam" + std::to_string(i))->AddComponent<VirtualCamera>();
    cm->vcam0 = cams[0]; cm->vcam1 = cams[1]; cm->vcam2 = cams[2]; cm->vcam3 = cams[3];
    // The character starts out facing +X, so the -Z checked below must come from Lose and not from
    // the template's own rotation.
    ch->transform().SetRotation(Quat::LookRotation({1, 0, 0}));
    Set(PlayerState::Lose);
    Vec3 fwd = ch->transform().forward();
    EXPECT_NEAR(fwd.z, -1, 1e-5f);
    EXPECT_EQ(cams[3]->priority, 1);
    EXPECT_EQ(cams[0]->priority + cams[1]->priority + cams[2]->priority, 0);
    e->RunSeconds(0.2f);
    EXPECT_EQ(AnimState(), "Defeated");
}

TEST_F(PlayerFixture, ShockGoesLimpAndKeepsThePath) {
    Vec3 before = ch->animatorController()->bodyPaths[0]->transform().position();
    ch->pathMover()->pathPoints = {{0, 0, 5}};
    Set(PlayerState::Shock);
    for (auto& b : ch->animatorController()->bodyPaths) {
        // Shock leaves the bones to physics: each body stops being kinematic, and its own collider
        // must be on even though the character's main collider goes off.
        EXPECT_FALSE(b->rigidbody()->isKinematic);
        EXPECT_TRUE(b->GetComponent<Collider>()->enabled());
    }
    e->RunSeconds(0.5f);
    Vec3 after = ch->animatorController()->bodyPaths[0]->transform().position();
    EXPECT_LT(after.y, before.y - 0.2f) << "the hips fall once physics has them";
    EXPECT_EQ(ch->pathMover()->pathPoints.size(), 1u);
}

TEST_F(PlayerFixture, DamageThatLeavesExactlyZeroKills) {
    // 2, 1.5 and 0.5 are exact in binary floating point, so 2 - 1.5 - 0.5 is exactly 0 with no
    // rounding. The first hit leaves 0.5 and the state stays Idle; the second reaches 0, which
    // already counts as dead.
    ch->currentHealth = 2;
    ch->TakeDamage(1.5f);
    EXPECT_EQ(ch->playerState, PlayerState::Idle);
    ch->pathMover()->pathPoints = {{0, 0, 1}};
    ch->TakeDamage(0.5f);
    EXPECT_EQ(ch->currentHealth, 0);
    EXPECT_EQ(ch->playerState, PlayerState::Die);
    EXPECT_TRUE(ch->pathMover()->pathPoints.empty());
    EXPECT_EQ(EnabledSkins(), 0);
}

TEST_F(PlayerFixture, CaptureMovesToTheSpotAndStopsWalking) {
    ch->CharacterInTarget({2, 0, 3}, {0, 0, -1});
    EXPECT_FALSE(ch->Alive);
    e->RunSeconds(0.3f);
    EXPECT_NEAR((ch->transform().position() - Vec3{2, 0, 3}).Magnitude(), 0, 0.05f);
    EXPECT_NEAR(ch->transform().forward().z, -1, 1e-3f);
    // The new points lie 5 and 6 units straight ahead along +Z from the spot. If walking were
    // still possible, a second would move z clearly away from 3.
    ch->pathMover()->pathPoints = {{2, 0, 8}, {2, 0, 9}};
    e->RunSeconds(1);
    EXPECT_NEAR(ch->transform().position().z, 3, 0.05f) << "a caught character never walks again";
}

TEST_F(PlayerFixture, PopupThrowsCopiesThatVanishAtTheSpot) {
    Object* key = e->CreateObject("Key");
    // Counted after the key is made, so the original is part of the base and only the thrown
    // copies show in the difference.
    int base = int(e->objectCount());
    auto copies = [&] { return int(e->objectCount()) - base; };
    ch->SpawnPopupObj(3, 0.5f, key, {4, 0, 0});
    // Copies spawn at 0, 0.5 and 1.0 s and each lands 0.8 s later.
    EXPECT_EQ(copies(), 1);
    // The checks sit at least 0.1 s from any spawn or landing, so whole frames cannot tip them. At
    // 0.7 s copies one and two are in flight; at 0.9 s only the second; at 1.1 s the second, due
    // at 1.3, and the third; the last lands at 1.8 s.
    e->RunSeconds(0.7f);
    EXPECT_EQ(copies(), 2);
    e->RunSeconds(0.2f);  // 0.9: the first has landed
    EXPECT_EQ(copies(), 1);
    e->RunSeconds(0.2f);  // 1.1
    EXPECT_EQ(copies(), 2);
    e->RunSeconds(1.0f);  // 2.1
    EXPECT_EQ(copies(), 0);
}

TEST_F(PlayerFixture, PopupOfNothingSpawnsNothing) {
    Object* key = e->CreateObject("Key");
    size_t before = e->objectCount();
    ch->SpawnPopupObj(0, 0.5f, key, {4, 0, 0});
    e->RunSeconds(1);
    EXPECT_EQ(e->objectCount(), before);
}

TEST_F(PlayerFixture, WaitingResumesAfterItsSeconds) {
    // Walking is stopped by hand first, so that the switch back to true can be seen. The two
    // checks, at 0.4 s and 0.6 s, stand on either side of the 0.5 s wait.
    ch->pathMover()->canMove = false;
    ch->startWaiting(0.5f);
    e->RunSeconds(0.4f);
    EXPECT_FALSE(ch->pathMover()->canMove);
    e->RunSeconds(0.2f);
    EXPECT_TRUE(ch->pathMover()->canMove);
}

TEST_F(PlayerFixture, FromAttackToRunClearsIsAttack) {
    ch->animatorComponent()->SetBool("IsAttack", true);
    ch->pathMover()->canMove = false;
    ch->fromAttackToRun();
    EXPECT_TRUE(ch->pathMover()->canMove);
    EXPECT_FALSE(ch->animatorComponent()->GetBool("IsAttack"));
}

TEST_F(PlayerFixture, SkinMaterialsGoOnBodyAndHead) {
    auto body = std::make_shared<Material>(ShaderKind::Lit, Color{0, 1, 0, 1});
    auto head = std::make_shared<Material>(ShaderKind::Lit, Color{0, 0, 1, 1});
    ItemsManager* items = ch->itemsManager.get();
    items->SetSkinMaterials(body, head);
    ASSERT_EQ(items->bodySkinned.size(), 5u);
    // Pointers are compared, not colours: the renderers must share the very material that was
    // handed in.
    for (auto& r : items->bodySkinned) EXPECT_EQ(r->sharedMaterialPtr(), body);
    EXPECT_EQ(items->headSkinned->sharedMaterialPtr(), head);
    items->SetSkinMaterials(nullptr, nullptr);
    EXPECT_EQ(items->headSkinned->sharedMaterialPtr(), head) << "a missing material leaves the part";
}

// The bullet facility on a small authored shooter: a muzzle and a growing bullet pool.
TEST(CharacterShoot, PerformShootFiresOncePerWaitTimeAndEveryCallWithoutOne) {
    // Declared outside the loop, so the folder stays in place while each case's engine loads from
    // it.
    test::TempAssets files;
    files.Write("templates/bullet.json", R"({"object": {"name": "Bullet"}})");
    // The shooter stands at the origin, so the muzzle's (0, 1, 2) is also its world position, the
    // one the bullet is checked against. The pool may grow, so thirty shots do not run it dry.
    files.Write("templates/shooter.json", R"({"object": {"name": "Shooter", "components": [
          {"type": "Character", "bulletDirection": "Shooter/Muzzle"}],
        "children": [{"name": "Muzzle", "position": [0, 1, 2]},
                     {"name": "Gun", "components": [
                       {"type": "Pooler", "objectToPool": "templates/bullet.json", "expandable": true}]}]}})");
    struct Case { float waitTime; int calls; size_t shots; };
    // 0.25 s at 1/60 s a frame: a shot, then 15 or 16 frames of waiting, so calls 1, 17 or 18, ...
    const Case cases[] = {{0, 30, 30}, {0.25f, 60, 4}, {2, 60, 1}};
    for (const Case& c : cases) {
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        Engine e(d);
        SetUpGame(e);
        Object* o = e.Instantiate(*e.assets.Load<Template>("templates/shooter.json"));
        auto* ch = o->GetComponent<Character>();
        auto* pool = o->GetComponentInChildren<Pooler>(true);
        ASSERT_TRUE(ch && pool);
        ch->waitTime = c.waitTime;
        e.Step();
        for (int i = 0; i < c.calls; ++i) {
            ch->performShoot();
            e.Step();
        }
        // Nothing in this test hands a bullet back to the pool, so the length of usedList is the
        // number of shots fired.
        EXPECT_EQ(pool->usedList.size(), c.shots) << "waitTime " << c.waitTime;
        ASSERT_FALSE(pool->usedList.empty());
        Object* bullet = pool->usedList.back().get();
        EXPECT_TRUE(bullet->activeSelf());
        EXPECT_NEAR((bullet->transform().position() - Vec3{0, 1, 2}).Magnitude(), 0, 1e-5f) << "at the muzzle";
    }
}
