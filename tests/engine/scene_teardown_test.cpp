// The engine's lists of components by type (kept on enable, disable and destroy), the
// cached main camera, and tearing whole trees down in one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/camera.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Marker hooks have no link to the fixture, so they reach its trace through this pointer. SetUp
// points it at the running test's vector and TearDown nulls it; a hook that runs outside that span
// notes nothing, because Note checks for null.
std::vector<std::string>* gTrace = nullptr;

class Marker : public Component {
    INK_COMPONENT(Marker, Component)
public:
    std::string label;
    static void Describe(auto&) {}
    void Note(const std::string& what) {
        if (gTrace) gTrace->push_back(label + "." + what);
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override {
        Note("destroy");
        // A parent's hooks find its children already gone.
        Note("children " + std::to_string(transform().childCount()));
    }
};
INK_REGISTER(Marker)

class SpecialMarker : public Marker {
    // Adds no behaviour and inherits the tracing hooks. It gives the tests a derived type that has
    // to turn up in look-ups for Marker as well as for itself.
    INK_COMPONENT(SpecialMarker, Marker)
public:
    static void Describe(auto&) {}
};
INK_REGISTER(SpecialMarker)

// Destroys the objects it is given from inside the frame's hook pass.
class Destroyer : public Component {
    INK_COMPONENT(Destroyer, Component)
public:
    static void Describe(auto&) {}
    // Objects in later go through Destroy and those in now through DestroyImmediate, both within
    // one Update, so a test can compare the two timings.
    std::vector<Object*> later, now;
    std::vector<Marker*> seen;
    int updates = 0;
    void Update() override {
        // Acts on the first update alone. By the second step the objects in later and now are
        // gone, and their pointers must not be used again.
        if (++updates != 1) return;
        for (auto* m : engine().FindObjectsOfType<Marker>()) {
            seen.push_back(m);
            // Looking up while destroying what was found: each look-up still answers
            // what is live now.
            if (std::find(later.begin(), later.end(), &m->object()) != later.end()) engine().Destroy(&m->object());
        }
        for (auto* o : now) engine().DestroyImmediate(o);
        after = engine().FindObjectsOfType<Marker>();
    }
    std::vector<Marker*> after;
};
INK_REGISTER(Destroyer)

class Counter : public Component {
    INK_COMPONENT(Counter, Component)
public:
    int updates = 0;
    // The pointed-to int must outlive this component.
    int* sink = nullptr;  // also counted here, when given
    static void Describe(auto&) {}
    void Update() override {
        ++updates;
        if (sink) ++*sink;
    }
    // Never finishes by itself: it waits for the next frame again and again. It therefore stays in
    // the scheduler's count until something stops it, here the destruction of its owner.
    Routine Forever() {
        for (;;) co_await NextFrame();
    }
};
INK_REGISTER(Counter)

struct TypeLists : ::testing::Test {
    // Declared before the engine, so it is destroyed after it.
    std::vector<std::string> trace;
    Engine e{test::QuietDef()};
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }

    // Puts one component on a new object of the same name. T needs a label member, so it is Marker
    // or a type derived from it; the label is set once AddComponent has returned.
    template <class T = Marker>
    T* Make(const std::string& label, Transform* parent = nullptr) {
        auto* m = e.CreateObject(label, parent)->AddComponent<T>();
        m->label = label;
        return m;
    }
    // Keeps the order of the look-up, so comparing whole vectors checks the order as well as the
    // contents.
    std::vector<std::string> Labels(bool includeInactive = false) {
        std::vector<std::string> r;
        for (auto* m : e.FindObjectsOfType<Marker>(includeInactive)) r.push_back(m->label);
        return r;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(TypeLists, DisablingLeavesTheListAndEnablingComesBackInCreationOrder) {
    Make("a");
    Marker* b = Make<SpecialMarker>("b");
    Marker* c = Make("c");
    EXPECT_EQ(Labels(), (Names{"a", "b", "c"})) << "a derived type is found by its base";
    ASSERT_EQ(e.FindObjectsOfType<SpecialMarker>().size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> change;
        Names live, all;
    };
    // The cases run in sequence on the same objects, and each expects the state left by those
    // before it. With b disabled and c's object inactive only "a" is live; enabling b gives a, b,
    // and activating c's object gives a, b, c. Inserting or reordering a case changes the expected
    // lists after it.
    Case cases[] = {
        {"b disabled", [&] { b->SetEnabled(false); }, {"a", "c"}, {"a", "b", "c"}},
        {"c's object deactivated", [&] { c->object().SetActive(false); }, {"a"}, {"a", "b", "c"}},
        {"b enabled again", [&] { b->SetEnabled(true); }, {"a", "b"}, {"a", "b", "c"}},
        {"c's object active again", [&] { c->object().SetActive(true); }, {"a", "b", "c"}, {"a", "b", "c"}},
        {"b off and on before any look-up", [&] { b->SetEnabled(false); b->SetEnabled(true); }, {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a new one", [&] { Make("d"); }, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"b destroyed (at the frame's end)", [&] { e.Destroy(b); e.Step(); }, {"a", "c", "d"}, {"a", "c", "d"}},
    };
    for (auto& k : cases) {
        k.change();
        EXPECT_EQ(Labels(), k.live) << k.what;
        EXPECT_EQ(Labels(true), k.all) << k.what;
    }
    // b was the one SpecialMarker, so its destruction has to empty the derived type's list too,
    // even when inactive components are asked for.
    EXPECT_TRUE(e.FindObjectsOfType<SpecialMarker>(true).empty());
}

TEST_F(TypeLists, DestroyingWhileIteratingAndInsideTheHookPass) {
    // The order of creation matters: if d's Counter updated before this component, dUpdates would
    // already be 1 when d is destroyed.
    auto* killer = e.CreateObject("Killer")->AddComponent<Destroyer>();  // updates first
    Marker* a = Make("a");
    Marker* b = Make("b");
    Marker* c = Make("c");
    Marker* d = Make("d");
    auto* bCount = b->object().AddComponent<Counter>();
    int dUpdates = 0;  // d's counter is freed with d: it counts into the test's own
    d->object().AddComponent<Counter>()->sink = &dUpdates;
    killer->later = {&a->object()};
    killer->now = {&d->object()};
    e.Step();
    EXPECT_EQ(killer->seen, (std::vector<Marker*>{a, b, c, d}));
    EXPECT_EQ(killer->after, (std::vector<Marker*>{a, b, c})) << "destroyed now: gone at once; at the frame's end: not yet";
    EXPECT_EQ(dUpdates, 0) << "no update after it was destroyed in the same pass";
    // b is left alone, so removing d in the middle of the pass must not make the pass skip b's
    // Counter or run it twice.
    EXPECT_EQ(bCount->updates, 1);
    // Destroy was called on a before DestroyImmediate on d, yet d's hooks come first: d goes
    // inside Update, a when the frame ends.
    EXPECT_EQ(trace, (Names{"d.disable", "d.destroy", "d.children 0", "a.disable", "a.destroy", "a.children 0"}));
    EXPECT_EQ(Labels(), (Names{"b", "c"}));
    e.Step();
    EXPECT_EQ(bCount->updates, 2);
}

// The tree is Keep > (root > (mid > (leaf1, leaf2), side), Sibling). Destroying root has to take
// five objects and leave Keep and Sibling.
TEST_F(TypeLists, ParentWithChildrenAndRoutinesGoesInOnePass) {
    Object* keep = e.CreateObject("Keep");
    Marker* root = Make("root", &keep->transform());
    Marker* mid = Make("mid", &root->transform());
    Make("leaf1", &mid->transform());
    Make("leaf2", &mid->transform());
    Make("side", &root->transform());
    Object* sibling = e.CreateObject("Sibling", &keep->transform());
    // Gives each of the five tree objects a Counter with an endless routine. With the sibling's
    // own routine that makes the six expected below.
    for (auto* m : e.FindObjectsOfType<Marker>()) {
        auto* k = m->object().AddComponent<Counter>();
        k->StartRoutine(k->Forever());
    }
    auto* survivor = sibling->AddComponent<Counter>();
    survivor->StartRoutine(survivor->Forever());
    e.Step();
    ASSERT_EQ(e.scheduler.routineCount(), 6u);
    trace.clear();

    e.Destroy(&root->object());
    e.Step();
    // Children first, in order; each parent after all of its children.
    EXPECT_EQ(trace, (Names{"leaf1.disable", "leaf1.destroy", "leaf1.children 0", "leaf2.disable", "leaf2.destroy",
                             "leaf2.children 0", "mid.disable", "mid.destroy", "mid.children 0", "side.disable",
                             "side.destroy", "side.children 0", "root.disable", "root.destroy", "root.children 0"}));
    EXPECT_EQ(e.scheduler.routineCount(), 1u) << "the tree's routines stop with it; the sibling's runs on";
    EXPECT_EQ(e.objectCount(), 2u);
    // Sibling was Keep's second child, after root. With root detached it has to move up to index
    // 0, with no gap left behind.
    ASSERT_EQ(keep->transform().childCount(), 1);
    EXPECT_EQ(keep->transform().GetChild(0), &sibling->transform());
    EXPECT_TRUE(Labels(true).empty());
    // The tree's five Counters must leave their type's list as well, not just the Markers.
    EXPECT_EQ(e.FindObjectsOfType<Counter>(), (std::vector<Counter*>{survivor}));
}

TEST_F(TypeLists, MainCameraFollowsCamerasAndTheirTag) {
    EXPECT_EQ(Camera::main(e), nullptr);
    auto* plain = e.CreateObject("Plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(e), plain) << "without a tagged camera, the first one";
    Object* tagged = e.CreateObject("Main");
    tagged->tag = "MainCamera";
    auto* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(e), main);
    // The tag is assigned directly, with no call that tells the camera code about it, so the next
    // look-up has to notice the change by itself.
    tagged->tag = "Untagged";
    EXPECT_EQ(Camera::main(e), plain) << "a kept pick is checked for its tag";
    // The current pick is now the untagged fallback, which is still a usable camera. A tagged one
    // must nevertheless win over it, so a fallback cannot be kept without looking again.
    tagged->tag = "MainCamera";
    EXPECT_EQ(Camera::main(e), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(e), plain);
    main->SetEnabled(true);
    EXPECT_EQ(Camera::main(e), main);
    // The destroyed camera was the last pick, so after the step the look-up must fall back to
    // plain and not return the old pointer.
    e.Destroy(tagged);
    e.Step();
    EXPECT_EQ(Camera::main(e), plain);
}
