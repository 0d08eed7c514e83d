// Lifecycle order, activation, destruction and look-ups of the scene core.
#include <gtest/gtest.h>

#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// The hooks have no path to the fixture, so they write through this pointer. SetUp aims it at the
// running test's vector and TearDown clears it before the fixture's members are destroyed, so a
// hook that runs while the engine goes away records nothing.
std::vector<std::string>* gTrace = nullptr;

// Records which hooks ran, in order.
class Probe : public Component {
    INK_COMPONENT(Probe, Component)
public:
    std::string label = "p";
    int updates = 0, fixed = 0;
    static void Describe(auto& t) { t.field("label", &Probe::label); }
    // The entry joins the label as it is at that moment, so hooks that run inside AddComponent are
    // recorded as "p." even if the test renames the probe afterwards.
    void Note(const char* h) { if (gTrace) gTrace->push_back(label + "." + h); }
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    // Each update is counted but only the first is traced, so a trace does not grow with the
    // number of frames a test runs.
    void Update() override { ++updates; if (updates == 1) Note("update"); }
    // The counter is still 1 in the frame of the first Update, which ties this entry to that
    // frame; from the second update on it stays silent.
    void LateUpdate() override { if (updates == 1) Note("late"); }
    void FixedUpdate() override { ++fixed; }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};
INK_REGISTER(Probe)

// On enable, moves `mover` under `to` (a hook that reshapes the tree mid-activation).
class Reparenter : public Component {
    INK_COMPONENT(Reparenter, Component)
public:
    Object* mover = nullptr;
    Object* to = nullptr;
    static void Describe(auto&) {}
    void OnEnable() override {
        if (gTrace) gTrace->push_back("move");
        // A null `to` moves the object to the top level. The false argument keeps the local values
        // rather than the world ones.
        if (mover) mover->transform().SetParent(to ? &to->transform() : nullptr, false);
    }
};
INK_REGISTER(Reparenter)

struct Lifecycle : ::testing::Test {
    std::vector<std::string> trace;
    // Declared after trace, so it is destroyed before it.
    Engine e{test::QuietDef()};
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
};

}  // namespace

TEST_F(Lifecycle, OrderFromCreationToDestruction) {
    Object* o = e.CreateObject("A");
    o->AddComponent<Probe>();
    // Awake and OnEnable have run by the time AddComponent returns, while Start waits for the
    // first frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "p.enable"}));
    e.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "p.enable", "p.start", "p.update", "p.late"}));
    trace.clear();
    e.Destroy(o);
    EXPECT_TRUE(trace.empty()) << "destruction waits for the end of the frame";
    e.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.disable", "p.destroy"}));
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationNeverRestarts) {
    Object* parent = e.CreateObject("Parent");
    Object* child = e.CreateObject("Child", &parent->transform());
    auto* p = child->AddComponent<Probe>();
    e.Step();
    trace.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(p->isActiveAndEnabled());
    // The first Step left the count at 1. The frame spent inactive must add nothing and the frame
    // after reactivation exactly one, giving 2.
    int before = p->updates;
    e.Step();
    EXPECT_EQ(p->updates, before);
    parent->SetActive(true);
    e.Step();
    // No "p.start" may appear a second time. The update after reactivation leaves no entry either,
    // because Probe traces only its first one.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.disable", "p.enable"}));
    EXPECT_EQ(p->updates, before + 1);
}

// Activation walks the children each level had when it began, depth first, even when
// a hook moves a sibling or a cousin elsewhere on the way: each is enabled once.
TEST_F(Lifecycle, ActivationVisitsTheTreeAsItStoodWhenHooksReshapeIt) {
    Object* root = e.CreateObject("Root");
    Object* a = e.CreateObject("A", &root->transform());
    Object* a1 = e.CreateObject("A1", &a->transform());
    Object* b = e.CreateObject("B", &root->transform());
    Object* b1 = e.CreateObject("B1", &b->transform());
    Object* c = e.CreateObject("C", &root->transform());
    // Only the first element spells out std::pair; the element type is deduced from it and the
    // other braces convert to it. The labels arrive after AddComponent, so the earlier awake and
    // enable entries say "p." and are dropped by the clear below.
    for (auto [o, name] : {std::pair{a, "a"}, {a1, "a1"}, {b, "b"}, {b1, "b1"}, {c, "c"}})
        o->AddComponent<Probe>()->label = name;
    // A1 is active here, so the hook already runs once inside AddComponent. With mover still null
    // it changes nothing; the real move happens on the next activation.
    auto* r = a1->AddComponent<Reparenter>();
    r->mover = b;  // A1's hook takes B (and B1) out from under Root, to under C
    r->to = c;
    // Everything has to be inactive first, or the activation below would have nothing to enable.
    root->SetActive(false);
    trace.clear();
    root->SetActive(true);
    // B keeps its old place between A1 and C although it now hangs under C, and reaching C
    // afterwards does not enable B again.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.enable", "a1.enable", "move", "b.enable", "b1.enable", "c.enable"}));
    EXPECT_EQ(b->transform().parent(), &c->transform());
    EXPECT_TRUE(b1->activeInHierarchy());
    trace.clear();
    root->SetActive(false);
    // Deactivation follows the tree as it is now, children before their parent: B1 and B go as
    // part of C's subtree, just before C itself.
    EXPECT_EQ(trace, (std::vector<std::string>{"a1.disable", "a.disable", "b1.disable", "b.disable", "c.disable"}));
}

TEST_F(Lifecycle, StartWaitsUntilEnabledAndAwakeUntilActive) {
    Object* o = e.CreateObject("A");
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    EXPECT_TRUE(trace.empty()) << "an inactive object's components are not created yet";
    // Disabling the probe before the object becomes active separates the two conditions:
    // activation alone brings Awake, while OnEnable and Start also need the component enabled.
    p->SetEnabled(false);
    o->SetActive(true);
    e.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake"}));
    p->SetEnabled(true);
    e.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "p.enable", "p.start", "p.update", "p.late"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
    auto* p = e.CreateObject("A")->AddComponent<Probe>();
    e.time.fixedDeltaTime = 0.02f;
    // Sixty steps of 1/60 make one second, and 1 / 0.02 is 50 physics steps. The tolerance of one
    // covers rounding and time left over between steps.
    for (int i = 0; i < 60; ++i) e.Step(1.0f / 60.0f);
    EXPECT_NEAR(p->fixed, 50, 1);
    p->fixed = 0;
    // At half speed the same sixty steps cover 0.5 seconds of game time, so 0.5 / 0.02 gives 25.
    e.time.timeScale = 0.5f;
    for (int i = 0; i < 60; ++i) e.Step(1.0f / 60.0f);
    EXPECT_NEAR(p->fixed, 25, 1);
    p->fixed = 0;
    e.time.timeScale = 0;
    for (int i = 0; i < 60; ++i) e.Step(1.0f / 60.0f);
    EXPECT_EQ(p->fixed, 0);
}

TEST_F(Lifecycle, WeakReferencesReadNullOnceDestroyed) {
    Object* o = e.CreateObject("A");
    Weak<Object> wo = o;
    Weak<Probe> wp = o->AddComponent<Probe>();
    // Destroy only marks the object for the end of the frame, so both references must read null
    // after the Step and not before.
    e.Destroy(o);
    EXPECT_TRUE(wo) << "still there until the frame ends";
    e.Step();
    EXPECT_FALSE(wo);
    EXPECT_FALSE(wp);
    EXPECT_TRUE(wo.expired());
    EXPECT_EQ(wp.get(), nullptr);
}

TEST_F(Lifecycle, LookUps) {
    Object* root = e.CreateObject("Root");
    Object* a = e.CreateObject("A", &root->transform());
    Object* b = e.CreateObject("B", &a->transform());
    b->tag = "Player";
    auto* pb = b->AddComponent<Probe>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), pb);
    // The search upwards starts at the object itself, so B finds its own probe.
    EXPECT_EQ(b->GetComponentInParent<Probe>(), pb);
    EXPECT_EQ(e.FindWithTag("Player"), b);
    EXPECT_EQ(e.Find("B"), b);
    EXPECT_EQ(e.FindObjectOfType<Probe>(), pb);
    // B stays active in itself and is hidden only through its parent, so the look-ups must go by
    // the state of the whole chain. Passing true brings inactive ones back.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pb);
    EXPECT_EQ(e.FindWithTag("Player"), nullptr) << "only active objects are found by tag";
    EXPECT_EQ(e.FindObjectsOfType<Probe>(true).size(), 1u);
}

TEST_F(Lifecycle, TransformHierarchyKeepsWorldValues) {
    Object* p = e.CreateObject("P");
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetRotation(Quat::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    Object* c = e.CreateObject("C");
    c->transform().SetPosition({1, 0, 2});
    // Keeping world values means the parent's scale of 2 is divided out of the child: its local
    // scale goes from 1 to 0.5, the number read at the end of this test.
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR(c->transform().position().x, 1, 1e-4);
    EXPECT_NEAR(c->transform().position().z, 2, 1e-4);
    // The offset from the parent is (0, 0, 2). Undoing the 90 degree turn gives -2 on X, and
    // dividing by the scale of 2 gives -1.
    Vec3 local = p->transform().InverseTransformPoint({1, 0, 2});
    EXPECT_NEAR(local.x, -1, 1e-4);  // 2 units along +Z, which is the parent's -X after the turn
    EXPECT_NEAR(local.z, 0, 1e-4);
    Vec3 back = p->transform().TransformPoint(local);
    EXPECT_NEAR(back.z, 2, 1e-4);
    EXPECT_NEAR(p->transform().yaw(), 90, 1e-3);
    Vec3 fwd = p->transform().forward();
    EXPECT_NEAR(fwd.x, 1, 1e-4);
    // Yaw 0 faces +Z and yaw 90 faces +X, so facing -Z is yaw 180.
    p->transform().SetForward({0, 0, -1});
    EXPECT_NEAR(p->transform().yaw(), 180, 1e-3);
    c->transform().SetParent(nullptr, false);
    EXPECT_NEAR(c->transform().localScale().x, 0.5f, 1e-4) << "unparenting without keeping world values keeps the local scale";
}

TEST(Layers, BuiltInNamesThenTheProjectFile) {
    test::TempAssets dir;
    dir.Write("project.json", R"({"layers": {"8": "Wall", "13": "Pickup"}})");
    EngineDef d = test::QuietDef();
    d.assetsRoot = dir.root;
    Engine e(d);
    struct Case { const char* name; int layer; };
    for (Case c : {Case{"Default", 0}, Case{"Ignore Raycast", 2}, Case{"UI", 5}, Case{"Wall", 8}, Case{"Pickup", 13},
                   Case{"Nowhere", -1}, Case{"", -1}}) {
        EXPECT_EQ(e.NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(e.LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(e.LayerToName(40), "");
    // An unknown name adds no bit instead of spoiling the mask: 1 + 8192 = 8193.
    EXPECT_EQ(e.LayerMask({"Default", "Pickup", "Nowhere"}), (1u << 0) | (1u << 13));
    EXPECT_EQ(e.CreateObject("New")->layer, 0) << "new objects are on Default";

    // One fault each: an index just past the last of 32 layers, a key that is not a number, and a
    // name that is not a string.
    for (const char* bad : {R"({"layers": {"32": "Far"}})", R"({"layers": {"x": "Odd"}})", R"({"layers": {"7": 7}})"}) {
        dir.Write("project.json", bad);
        try {
            // The definition still points at the same folder, so this constructor reads the text
            // just written. It has to throw, or the failure below is recorded.
            Engine broken(d);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const ContentError& err) {
            std::string m = err.what();
            EXPECT_NE(m.find("project.json"), std::string::npos) << m;
            EXPECT_NE(m.find("layers."), std::string::npos) << m;
        }
    }
}

TEST(EngineRandom, SeededRunsRepeatAndRangesHoldTheirEnds) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        float va = a.Value();
        EXPECT_EQ(va, b.Value());
        // The |= does not short-circuit, so c draws on every turn and stays in step with a and b.
        differs |= va != c.Value();
    }
    EXPECT_TRUE(differs) << "another seed gives another run";

    Random r(1);
    // Slot k - 3 counts how often k came up, for the four values 3 to 6. An even spread of 2000
    // draws is 500 each, so the bound of 350 leaves wide room, and the fixed seed makes the
    // outcome repeatable.
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 2000; ++i) {
        float f = r.Value();
        ASSERT_TRUE(f >= 0 && f <= 1) << f;
        int k = r.Range(3, 7);
        ASSERT_TRUE(k >= 3 && k < 7) << "the upper end is excluded: " << k;
        ++seen[size_t(k - 3)];
        // Float arguments pick the overload whose upper end may be reached, unlike the integer one
        // above.
        float g = r.Range(-2.0f, 2.0f);
        ASSERT_TRUE(g >= -2 && g <= 2) << g;
    }
    for (int n : seen) EXPECT_GT(n, 350) << "every integer of the range comes up";
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range answers its start";

    // The engine's source is seeded from its definition.
    EngineDef d = test::QuietDef();
    d.seed = 99;
    Engine e1(d), e2(d);
    // Equal seeds must give equal first draws; the wide range makes a match by chance unlikely.
    EXPECT_EQ(e1.random.Range(0, 1000000), e2.random.Range(0, 1000000));
}
