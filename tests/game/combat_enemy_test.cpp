// Guards: the shipped melee and ranged guards wired with their companions, what a
// fight does to them (pulled in, struck, moved then hurt), and the stand-alone melee
// guard's animation parameters and its three deaths (shot, crushed, frozen).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"
#include "game/combat/animator_controller.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_melee.h"
#include "game/combat/enemy_weapon.h"
#include "game/combat/range_attack_pool.h"
#include "game/combat/throwing_object.h"
#include "game/core/object_pool.h"
#include "game/game.h"
#include "game/movement/enemy_mover.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Stands in for a vision cone: records what the guard asks of it.
class TestCone : public Component {
    INK_COMPONENT(TestCone, Component)
public:
    // A count and not a flag, so that a guard hiding its cone twice for one event fails the tests,
    // which expect exactly 1.
    int hides = 0;
    std::vector<int> damageEvents;
    // TestCone shares only Component with the cone it replaces, so a guard can reach these two
    // methods by their published names alone. They have to match the names the guard asks for.
    static void Describe(auto& t) {
        t.method("HideVision", &TestCone::HideVision);
        t.method("GetDamageEvent", &TestCone::GetDamageEvent);
    }
    void HideVision() { ++hides; }
    void GetDamageEvent(int id) { damageEvents.push_back(id); }
};
INK_REGISTER(TestCone)

struct Guards : ::testing::Test {
    // Declared before the engine so that it is destroyed after it: the engine's assets root is
    // this folder, which has to outlast it.
    test::TempAssets files;
    std::unique_ptr<Engine> e;

    // Runs before each test, and again for each row of MeleeGuardDiesByWhatTouchesIt, so it must
    // be repeatable. Files are overwritten and the engine is replaced, which leaves every object
    // pointer taken from the previous engine dangling.
    void SetUp() override {
        // The pool maps are static and outlive an engine. Without clearing them, a new engine
        // could be handed pools that belong to the previous one.
        ObjectPool::poolingMap().clear();
        ObjectPool::poolingMapStr().clear();
        for (const char* dir : {"templates", "anim", "materials", "config", "sounds"}) files.CopyShipped(dir);
        // The layer name check in the first test resolves through this table, so a guard has to
        // sit on layer 10 to be called "Enemy".
        files.Write("project.json", R"({"layers": {"8": "Wall", "9": "Player", "10": "Enemy", "12": "Obstacle"}})");
        // The shipped guards with a recording cone in place of their vision cone.
        for (const char* kind : {"melee", "ranged"}) {
            // Read from the source tree and written back under a new name, so the shipped template
            // copied above stays unchanged beside the test one.
            std::ifstream in(test::SourceDir() + "/assets/templates/guard_" + kind + ".json");
            Json t = Json::parse(in);
            // Bound by reference, so the assignment edits the document itself. The whole entry is
            // replaced, its fields included, while the other components keep their places in the
            // list.
            for (Json& c : t["object"]["components"])
                if (c["type"] == "EnemyVision") c = Json{{"type", "TestCone"}};
            files.Write(std::string("templates/test_guard_") + kind + ".json", t.dump());
        }
        // One state and no transitions: the animator never acts on the two flags, so the tests
        // read just what the guard's own code wrote into them.
        files.Write("anim/test_melee.json", R"({"parameters": [{"name": "IsFighting", "type": "bool"},
            {"name": "IsAssassin", "type": "bool"}],
            "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle", "clip": "anim/test_still.json"}]}]})");
        files.Write("anim/test_still.json", R"({"length": 1, "loop": true, "curves": []})");
        // The references are paths that begin with the root's name, so the object must stay named
        // "Melee". The order of the materials matters too: the frozen look comes first and the
        // shot look second, as the death tests expect of a "Goal" and a "Bullet" touch.
        files.Write("templates/test_melee.json", R"({"object": {"name": "Melee", "tag": "Enemy",
            "components": [
              {"type": "Animator", "controller": "anim/test_melee.json"},
              {"type": "CapsuleCollider", "radius": 0.35, "height": 1.6, "center": [0, 0.8, 0]},
              {"type": "EnemyMelee", "enemyData": "config/character_guard.json",
               "materials": ["materials/guard_frozen.json", "materials/guard_shot.json"],
               "model": "Melee/Model", "shatters": "Melee/Shatters", "weapon": "Melee/Weapon",
               "weaponCollider": "Melee/Weapon", "FOV": "Melee/FOV"},
              {"type": "FieldOfViewMeleeEnemy", "meshResolution": 1, "viewMeshFilter": "Melee/FOV"}],
            "children": [
              {"name": "Model", "children": [{"name": "Body",
                 "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule", "material": "materials/guard_uniform.json"}]}]},
              {"name": "Shatters", "active": false},
              {"name": "Weapon", "components": [{"type": "CapsuleCollider", "isTrigger": true, "enabled": false}]},
              {"name": "FOV", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}})");
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        EnablePhysics(*e);
        EnableAudio(*e, true);
        SetUpGame(*e);
        // ShownEffects goes through EffectManager::Instance(), so the manager has to be in place
        // before a test counts effects.
        e->Instantiate(*e->assets.Load<Template>("templates/effect_manager.json"));
    }
    Object* Place(const std::string& tmpl, Vec3 at = {}) {
        Object* o = e->Instantiate(*e->assets.Load<Template>(tmpl));
        // Set after instantiation, so whatever runs while the object is being created still sees
        // the template's own position.
        o->transform().SetPosition(at);
        return o;
    }
    Enemy* Guard(const char* kind) { return Place(std::string("templates/test_guard_") + kind + ".json")->GetComponent<Enemy>(); }
    // An object tagged `tag` with a small trigger sphere.
    Collider* Toucher(const std::string& tag, Vec3 at = {}) {
        // The tag doubles as the object's name. Most tests hand the returned collider straight to
        // OnTriggerEnter, so no physics step is needed for the touch to count.
        Object* o = e->CreateObject(tag);
        o->tag = tag;
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = 0.2f;
        c->isTrigger = true;
        return c;
    }
    // Names of the effects showing under the effect manager.
    int ShownEffects(const std::string& name) {
        int n = 0;
        for (auto* fx : EffectManager::Instance()->object().GetComponentsInChildren<Effect>()) n += fx->object().name == name;
        return n;
    }
    static std::string State(Animator* a) { return a->GetCurrentStateInfo(0).name(); }
};

}  // namespace

TEST_F(Guards, ShippedGuardsCarryTheirCompanionsAndConfiguration) {
    for (const char* kind : {"melee", "ranged"}) {
        SCOPED_TRACE(kind);
        Enemy* g = Guard(kind);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->object().tag, "Enemy");
        EXPECT_EQ(e->LayerToName(g->object().layer), "Enemy");
        EXPECT_TRUE(g->enemyMover());
        EXPECT_TRUE(g->animatorController());
        EXPECT_TRUE(g->animator);
        EXPECT_TRUE(g->renderer());
        EXPECT_TRUE(g->bodyCollider());
        EXPECT_TRUE(g->model);
        EXPECT_EQ(g->cone(), g->GetComponent<TestCone>());
        EXPECT_FLOAT_EQ(g->attackRange, 2.5f) << "from config/character_guard.json";
        EXPECT_FLOAT_EQ(g->attackAngle, 70);
        EXPECT_FLOAT_EQ(g->health, 1);
        EXPECT_TRUE(g->Alive());
        EXPECT_EQ(g->enemyState, EnemyState::Idle);
        EXPECT_TRUE(g->object().transform().Find("FOV")) << "the object the cone draws into";
    }
    // Both guards now exist in this engine. The checks below need the search to give the melee
    // one, which the loop placed first; the ranged guard would fail them, since it has a pool.
    Enemy* melee = e->FindObjectOfType<Enemy>();
    EXPECT_FALSE(melee->rangeAttackPool());
    ASSERT_TRUE(melee->weapon);
    EXPECT_EQ(melee->weapon->name, "Baton");
}

TEST_F(Guards, RangedGuardThrowsAndItsThrowerReportsToTheGuardsCone) {
    Enemy* g = Guard("ranged");
    RangeAttackPool* pool = g->rangeAttackPool();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->fov.get(), g->GetComponent<TestCone>()) << "set when the guard is created";
    e->Step();
    ASSERT_TRUE(pool->inHand()) << "the hand is filled on the first frame";
    EXPECT_EQ(pool->inHand()->transform().parent(), &pool->holder->transform());

    Animator* a = g->animator.get();
    // The triggers are read with no Step in between, before the animator has a frame in which to
    // act on them.
    EXPECT_EQ(g->SetAttack(), 0);
    EXPECT_TRUE(a->IsTriggerSet("RangeAttack"));
    EXPECT_FALSE(a->IsTriggerSet("Attack"));

    // This guard never gets a Step, so SetAttack has to work with what was wired up at creation
    // alone.
    Enemy* m = Guard("melee");
    EXPECT_EQ(m->SetAttack(), 0);
    EXPECT_TRUE(m->animator->IsTriggerSet("Attack"));
    EXPECT_FALSE(m->animator->IsTriggerSet("RangeAttack"));
}

TEST_F(Guards, PulledIntoAFightTheGuardHidesItsConeAndSlidesToTheSpot) {
    Enemy* g = Guard("melee");
    auto* cone = g->GetComponent<TestCone>();
    e->Step();
    // The first argument is the spot and the second the direction to face. The spot is about 2.24
    // away (the root of 2*2 + 1*1). After 0.1 s more than 0.2 must remain, and after 0.25 s at
    // most 0.05, so the slide has to end between those times; canMove is false until then.
    g->CharacterInTarget({2, 0, 1}, {-1, 0, 0});
    EXPECT_FALSE(g->Alive());
    EXPECT_EQ(cone->hides, 1);
    EXPECT_FALSE(g->enemyMover()->canMove);
    Vec3 fwd = g->transform().rotation() * Vec3::Forward();
    EXPECT_NEAR(fwd.x, -1, 1e-4f) << "turned at once";
    e->RunSeconds(0.1f);
    EXPECT_GT(Distance(g->transform().position(), Vec3{2, 0, 1}), 0.2f) << "still sliding";
    e->RunSeconds(0.15f);
    EXPECT_NEAR(Distance(g->transform().position(), Vec3{2, 0, 1}), 0, 0.05f);
    EXPECT_TRUE(g->enemyMover()->canMove);
    EXPECT_TRUE(g->bodyCollider()->enabled()) << "pulled, not yet struck";
}

TEST_F(Guards, StruckTheGuardStopsFightingAndPlaysItsHurtReaction) {
    Enemy* g = Guard("melee");
    auto* cone = g->GetComponent<TestCone>();
    e->Step();
    // The collider and the cone must change inside the call, as no frame runs before they are
    // checked. The animator does need frames to enter its state, hence the wait that follows.
    g->GetDamage(0);
    EXPECT_FALSE(g->bodyCollider()->enabled());
    EXPECT_EQ(cone->hides, 1);
    e->RunSeconds(0.2f);
    EXPECT_EQ(State(g->animator.get()), "Scissor Kick");
    EXPECT_FLOAT_EQ(g->health, 1) << "only the cone reads health; striking does not change it";
}

TEST_F(Guards, MovedThenHurtPlaysTheReactionOnlyOnArrival) {
    Enemy* g = Guard("melee");
    e->Step();
    // This overload takes a spot and a facing first, and holds the reaction back until the move is
    // over: not yet playing at 0.05 s, playing at 0.35 s with the guard at the spot.
    g->GetDamage({0, 0, 3}, {0, 0, -1}, 0);
    e->RunSeconds(0.05f);
    EXPECT_NE(State(g->animator.get()), "Scissor Kick");
    e->RunSeconds(0.3f);
    EXPECT_EQ(State(g->animator.get()), "Scissor Kick");
    EXPECT_NEAR(Distance(g->transform().position(), Vec3{0, 0, 3}), 0, 0.05f);
    EXPECT_TRUE(g->bodyCollider()->enabled()) << "this hook does not switch the guard off";
    g->Disappear();
    EXPECT_FALSE(g->object().activeSelf());
}

TEST_F(Guards, MeleeGuardTurnsItsStateIntoAnimationParameters) {
    EnemyMelee* m = Place("templates/test_melee.json")->GetComponent<EnemyMelee>();
    e->Step();
    Animator* a = m->animatorComponent();
    ASSERT_TRUE(a);
    EXPECT_TRUE(m->isAlive);
    EXPECT_FLOAT_EQ(m->attackRange, 2.5f);
    // Idle writes "IsFighting" false in every frame, whoever set it.
    a->SetBool("IsFighting", true);
    e->Step();
    EXPECT_FALSE(a->GetBool("IsFighting"));
    // The state is written directly and takes effect in the next frame, so each change here is
    // followed by a Step before the parameters are read.
    m->enemyState = EnemyState::Attack;
    e->Step();
    EXPECT_TRUE(a->GetBool("IsFighting"));
    EXPECT_TRUE(m->isAlive);
    m->enemyState = EnemyState::Idle;
    e->Step();
    EXPECT_FALSE(a->GetBool("IsFighting"));
    m->enemyState = EnemyState::Die;
    e->Step();
    EXPECT_TRUE(a->GetBool("IsAssassin"));
    EXPECT_FALSE(m->isAlive);
    m->enemyState = EnemyState(7);
    // True is the value an Idle frame would overwrite with false, so finding it intact shows that
    // the Idle write did not run.
    a->SetBool("IsFighting", true);
    e->Step();
    EXPECT_TRUE(a->GetBool("IsFighting")) << "an unknown state writes nothing";
}

TEST_F(Guards, MeleeGuardDiesByWhatTouchesIt) {
    struct Case {
        const char* tag;
        // These are each object's own flags. A "Hammer" touch hides the guard as a whole, so its
        // weapon still counts as shown and its animator as on, though their parent is inactive.
        bool active, weaponShown, animatorOn;
        const char* look;  // material file on the body, or "" for unchanged
        const char* effect;
        // Compared only in rows that name an effect.
        int effects;
    } cases[] = {
        {"Bullet", true, false, false, "materials/guard_shot.json", "BloodHitSplashFx", 1},
        {"Hammer", false, true, true, "", "BloodWideSplashFx", 1},
        {"Goal", true, true, true, "materials/guard_frozen.json", "", 0},
    };
    for (const auto& c : cases) {
        // A fresh engine for each row, so that effects, guards and touching objects from the row
        // before cannot be counted in this one.
        SetUp();
        SCOPED_TRACE(c.tag);
        Object* g = Place("templates/test_melee.json");
        EnemyMelee* m = g->GetComponent<EnemyMelee>();
        e->Step();
        // Cleared just before the touch, so an "Ice" line found later can only come from it.
        e->log.Clear();
        m->OnTriggerEnter(*Toucher(c.tag, {0.5f, 0.8f, 0}));
        EXPECT_FLOAT_EQ(m->health, 0);
        EXPECT_EQ(g->activeSelf(), c.active);
        EXPECT_EQ(m->weapon->activeSelf(), c.weaponShown);
        EXPECT_EQ(m->animatorComponent()->enabled(), c.animatorOn);
        EXPECT_FALSE(g->GetComponent<CapsuleCollider>()->enabled());
        EXPECT_FALSE(g->transform().Find("FOV")->object().activeSelf()) << "the cone's look is hidden";
        ASSERT_TRUE(m->cone());
        EXPECT_FALSE(m->cone()->enabled()) << "and its search switched off";
        std::string look = m->renderer->sharedMaterialPtr() ? m->renderer->sharedMaterialPtr()->path : "";
        // An empty look means the body must still wear the uniform its template gave it. Materials
        // are compared by file path.
        EXPECT_EQ(look, *c.look ? std::string(c.look) : std::string("materials/guard_uniform.json"));
        if (*c.effect) {
            EXPECT_EQ(ShownEffects(c.effect), c.effects);
        }
        bool ice = false;
        for (auto& l : e->log.lines()) ice |= l == "Ice";
        EXPECT_EQ(ice, std::string(c.tag) == "Goal");
    }
}

TEST_F(Guards, AFrozenGuardShattersTwoSecondsLaterUnlessCrushedFirst) {
    Object* g = Place("templates/test_melee.json");
    EnemyMelee* m = g->GetComponent<EnemyMelee>();
    e->Step();
    m->OnTriggerEnter(*Toucher("Goal"));
    // The two waits bracket the delay: still whole at 1.9 s, in pieces by 2.1 s.
    e->RunSeconds(1.9f);
    EXPECT_TRUE(m->model->activeSelf());
    EXPECT_FALSE(m->shatters->activeSelf());
    e->RunSeconds(0.2f);
    EXPECT_FALSE(m->model->activeSelf());
    EXPECT_TRUE(m->shatters->activeSelf());

    Object* h = Place("templates/test_melee.json");
    EnemyMelee* n = h->GetComponent<EnemyMelee>();
    e->Step();
    n->OnTriggerEnter(*Toucher("Goal"));
    e->RunSeconds(1);
    // The guard's health is already 0 here, so OnTriggerEnter must go on answering touches after a
    // freeze. The later wait ends 2.5 s after the freeze, well past the 2 s at which it would have
    // shattered.
    n->OnTriggerEnter(*Toucher("Hammer"));
    EXPECT_FALSE(h->activeSelf());
    e->RunSeconds(1.5f);
    // The model's own flag stays true even though the guard above it is inactive, which is what
    // lets this check tell a crushed guard from a shattered one.
    EXPECT_TRUE(n->model->activeSelf()) << "a crushed body never shatters";
    EXPECT_FALSE(n->shatters->activeSelf());
}

TEST_F(Guards, ABulletThatFliesIntoAMeleeGuardShootsIt) {
    Object* g = Place("templates/test_melee.json", {0, 0, 0});
    auto* body = g->AddComponent<Rigidbody>();
    body->isKinematic = true;
    EnemyMelee* m = g->GetComponent<EnemyMelee>();
    e->Step();
    Collider* shot = Toucher("Bullet", {0, 0.8f, -3});
    auto* shotBody = shot->object().AddComponent<Rigidbody>();
    shotBody->isKinematic = true;
    // The shot covers 0.1 a frame from z = -3 at the height of the capsule's middle. Radii of 0.2
    // and 0.35 meet at z = -0.55, after about 25 frames; 60 frames would carry it to z = 3, so the
    // limit only ends a run in which no touch is reported.
    for (int i = 0; i < 60 && m->health > 0; ++i) {
        // Each target is measured from the transform, so the shot advances only if the previous
        // Step applied the previous move.
        shotBody->MovePosition(shot->transform().position() + Vec3{0, 0, 0.1f});
        e->Step();
    }
    EXPECT_FLOAT_EQ(m->health, 0);
    EXPECT_FALSE(m->weapon->activeSelf());
}

TEST_F(Guards, EnemyWeaponSplashesBloodOnTheCharacterOnly) {
    Object* player = e->CreateObject("Player");
    player->tag = "Player";
    Object* w = e->CreateObject("Weapon");
    w->transform().SetPosition({0, 1, 0});
    auto* weapon = w->AddComponent<EnemyWeapon>();
    e->Step();
    e->log.Clear();
    // The wall goes first, while the count is still 0, so a splash made for the wrong tag cannot
    // hide behind the player's.
    weapon->OnTriggerEnter(*Toucher("Wall", {0.5f, 1, 0}));
    EXPECT_EQ(ShownEffects("BloodSplashFx"), 0);
    weapon->OnTriggerEnter(*Toucher("Player", {0.5f, 1, 0}));
    EXPECT_EQ(ShownEffects("BloodSplashFx"), 1);
    // Must be an ASSERT: back() on an empty list is undefined, so the test has to stop here if
    // nothing was logged.
    ASSERT_FALSE(e->log.lines().empty());
    EXPECT_EQ(e->log.lines().back(), "Trigger");
}
