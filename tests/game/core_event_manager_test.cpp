// The static event bus: wiring of the raise functions, duplicate handlers, removal of
// the last equal entry, raises that work on the list they read, threads, scene reloads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/scene_manager.h"
#include "game/core/event_manager.h"
#include "support/test_engine.h"

using namespace ink;
using inkway::EventManager;

namespace {

// Each call leaves its target and argument as text, such as "a:1". OnId and Other write different
// text, so a test can see which method of which target ran. The list is borrowed and must outlive
// the recorder.
struct Recorder {
    std::string name;
    std::vector<std::string>* out;
    void OnId(int id) { out->push_back(name + ":" + std::to_string(id)); }
    void Other(int id) { out->push_back(name + ".other:" + std::to_string(id)); }
};

// The lists outlive every test: each test removes what it added, and checks it did.
struct Bus : ::testing::Test {
    std::vector<std::string> calls;
    // Both write to the same list, so `calls` also shows the order of calls across the two
    // targets.
    Recorder a{"a", &calls}, b{"b", &calls};
    size_t before = 0;
    // Tests compare with this count instead of zero, since the lists are static and may already
    // hold handlers from elsewhere in the process.
    void SetUp() override { before = EventManager::HandlerCount(); }
    void TearDown() override {
        // Covers the three targets that tests on this fixture subscribe with. A test that brings
        // in another target has to remove it itself, or the count below will not match.
        EventManager::UnsubscribeAll(&a);
        EventManager::UnsubscribeAll(&b);
        EventManager::UnsubscribeAll(this);
        EXPECT_EQ(EventManager::HandlerCount(), before);
    }
};

}  // namespace

TEST_F(Bus, EachRaiseFunctionReachesItsOwnEventOnly) {
    // `heard` is the exact text that the handler of that one event pushes, argument included.
    struct Case { const char* name; std::function<void()> raise; const char* heard; };
    const Case cases[] = {
        {"ZoomOutCamera", [] { EventManager::ZoomOutCameraEvent(); }, "ZoomOutCamera"},
        {"HoldHammer", [] { EventManager::StartHoldHammerEvent(); }, "HoldHammer"},
        {"DisolveAction", [] { EventManager::StartDisolveEvent(2.5f); }, "DisolveAction 2.5"},
        {"SetActiveCheckPoint", [] { EventManager::StartCheckPointEvent(4); }, "SetActiveCheckPoint 4"},
        {"DisableLaserWall", [] { EventManager::LaserWallEvent(5); }, "DisableLaserWall 5"},
        {"ChangeCamera", [] { EventManager::ChangeCameraEvent(); }, "ChangeCamera"},
        {"EnemyChase", [] { EventManager::EnemyChaseEvent(); }, "EnemyChase"},
        {"EnemyAttract", [] { EventManager::EnemyAttractEvent(); }, "EnemyAttract"},
        {"OpenDoor", [] { EventManager::OpenDoorEvent(6); }, "OpenDoor 6"},
        {"EnemyMove", [] { EventManager::EnemyMovementEvent(); }, "EnemyMove"},
        {"OpenFinalDoor", [] { EventManager::OpenFinalDoorEvent(); }, "OpenFinalDoor"},
        {"HideWall", [] { EventManager::HideWallEvent(); }, "HideWall"},
        {"DisableObstacles", [] { EventManager::DisableObstacleEvent(10); }, "DisableObstacles 10"},
    };
    // Before anything subscribes, a raise does nothing.
    for (auto& c : cases) c.raise();
    EXPECT_TRUE(calls.empty());

    // The lambdas keep the bare pointer n. That holds because they are given string literals,
    // which live as long as the program.
    auto none = [this](const char* n) { return [this, n] { calls.push_back(n); }; };
    auto withInt = [this](const char* n) { return [this, n](int id) { calls.push_back(std::string(n) + " " + std::to_string(id)); }; };
    // The method number can be 1 throughout, because each event keeps its own list and the number
    // has to tell apart only the handlers of one target in one list.
    EventManager::ZoomOutCamera.Subscribe(this, 1, none("ZoomOutCamera"));
    EventManager::HoldHammer.Subscribe(this, 1, none("HoldHammer"));
    // std::to_string turns 2.5 into "2.500000"; its first three characters give the "2.5" that the
    // case expects.
    EventManager::DisolveAction.Subscribe(this, 1, [this](float m) {
        calls.push_back("DisolveAction " + std::to_string(m).substr(0, 3));
    });
    EventManager::SetActiveCheckPoint.Subscribe(this, 1, withInt("SetActiveCheckPoint"));
    EventManager::DisableLaserWall.Subscribe(this, 1, withInt("DisableLaserWall"));
    EventManager::ChangeCamera.Subscribe(this, 1, none("ChangeCamera"));
    EventManager::EnemyChase.Subscribe(this, 1, none("EnemyChase"));
    EventManager::EnemyAttract.Subscribe(this, 1, none("EnemyAttract"));
    EventManager::OpenDoor.Subscribe(this, 1, withInt("OpenDoor"));
    EventManager::EnemyMove.Subscribe(this, 1, none("EnemyMove"));
    EventManager::OpenFinalDoor.Subscribe(this, 1, none("OpenFinalDoor"));
    EventManager::HideWall.Subscribe(this, 1, none("HideWall"));
    EventManager::DisableObstacles.Subscribe(this, 1, withInt("DisableObstacles"));

    for (auto& c : cases) {
        calls.clear();
        c.raise();
        // The whole list is compared, so a raise that also reached another event would fail by its
        // extra entry.
        EXPECT_EQ(calls, std::vector<std::string>{c.heard}) << c.name;
    }
}

TEST_F(Bus, DuplicatesAreCalledEachTimeAndRemovedOneAtATime) {
    auto& ev = EventManager::OpenDoor;
    ev.Subscribe(&a, &Recorder::OnId);
    ev.Subscribe(&a, &Recorder::OnId);
    ev.Subscribe(&a, &Recorder::Other);  // same target, another method: another handler
    ev.Subscribe(&b, &Recorder::OnId);   // same method, another target: another handler
    EventManager::OpenDoorEvent(1);
    // Handlers run in the order they subscribed, and the pair of equal entries gives two calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "a:1", "a.other:1", "b:1"}));

    // Takes away one of the two equal entries. The other three stay, still in their order.
    ev.Unsubscribe(&a, &Recorder::OnId);
    calls.clear();
    EventManager::OpenDoorEvent(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "a.other:2", "b:2"}));
}

TEST_F(Bus, UnsubscribeRemovesTheLastEqualEntry) {
    auto& ev = EventManager::SetActiveCheckPoint;
    ev.Subscribe(&a, &Recorder::OnId);
    ev.Subscribe(&b, &Recorder::OnId);
    ev.Subscribe(&a, &Recorder::OnId);
    // The list is a, b, a. Dropping the last a leaves a, b, while dropping the first would leave
    // b, a and turn the calls below around.
    ev.Unsubscribe(&a, &Recorder::OnId);
    EventManager::StartCheckPointEvent(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "b:3"}));
}

TEST_F(Bus, UnsubscribingAnAbsentHandlerLeavesTheListAsItWas) {
    auto& ev = EventManager::DisableObstacles;
    ev.Subscribe(&a, &Recorder::OnId);
    // Held to compare the list itself and not its contents: a rebuilt list with the same single
    // entry would not be equal.
    auto list = ev.handlers();
    ev.Unsubscribe(&b, &Recorder::OnId);
    // The target matches but the method does not. An entry is removed only when both are equal.
    ev.Unsubscribe(&a, &Recorder::Other);
    EXPECT_EQ(ev.handlers(), list);  // not even replaced
    EventManager::DisableObstacleEvent(0);
    EXPECT_EQ(calls, std::vector<std::string>{"a:0"});
}

TEST_F(Bus, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    auto& ev = EventManager::DisableLaserWall;
    // Subscribed ahead of a, so both changes are made before a's turn comes. That a is still
    // called, and b is not, shows that the raise keeps to the list it started with.
    ev.Subscribe(this, 1, [&](int) {
        calls.push_back("first");
        ev.Subscribe(&b, &Recorder::OnId);
        ev.Unsubscribe(&a, &Recorder::OnId);
    });
    ev.Subscribe(&a, &Recorder::OnId);
    EventManager::LaserWallEvent(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "a:7"}));  // b not yet, a still

    // Without this the second raise would push "first" again and add another entry for b.
    ev.Unsubscribe(this, 1);
    calls.clear();
    EventManager::LaserWallEvent(8);
    EXPECT_EQ(calls, std::vector<std::string>{"b:8"});
}

TEST_F(Bus, SubscriptionsFromManyThreadsAreAllKept) {
    auto& ev = EventManager::EnemyAttract;
    // 4 threads with 300 handlers each make 1200. Half are taken off again, which leaves 600.
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ev, this, t] {
            // The ids of the threads do not overlap: thread 0 uses 0 to 299, thread 1 uses 300 to
            // 599, and so on. No thread can remove an entry of another.
            for (int i = 0; i < kEach; ++i) ev.Subscribe(this, t * kEach + i, [] {});
            // Since kEach is even, t * kEach + i is even whenever i is, so exactly the even ids
            // go. The check for odd ids at the end depends on this, so kEach has to stay even.
            for (int i = 0; i < kEach; i += 2) ev.Unsubscribe(this, t * kEach + i);
        });
    // All threads have to be done before the list is read, and before the fixture they point to
    // goes away.
    for (auto& th : threads) th.join();
    auto list = ev.handlers();
    // If two threads changed the same old list and one result replaced the other, entries would be
    // lost and the count would be off.
    ASSERT_EQ(list->size(), size_t(kThreads * kEach / 2));
    for (auto& h : *list) EXPECT_EQ(h.method.id % 2, 1);
}

// ---- across scene loads ----

namespace {

// Global because the scene loader creates the components by type name, so the test cannot pass
// them a list of its own.
std::vector<std::string> gHeard;
// Counts on across scene loads, so a number tells which load a listener came from. It is not set
// back, so the expected "listener 1" needs a process that has not made a BusListener before.
int gGeneration = 0;

// Subscribes when enabled and unsubscribes when disabled, as level elements do.
class BusListener : public Component {
    INK_COMPONENT(BusListener, Component)
public:
    int chkPointID = 0;
    static void Describe(auto& t) { t.field("chkPointID", &BusListener::chkPointID); }
    void Awake() override { generation_ = ++gGeneration; }
    // Has to name the same target and method as the Unsubscribe below, or the entry would not be
    // found and would stay in the list.
    void OnEnable() override { EventManager::SetActiveCheckPoint.Subscribe(this, &BusListener::activeChkPoint); }
    void OnDisable() override { EventManager::SetActiveCheckPoint.Unsubscribe(this, &BusListener::activeChkPoint); }
    void activeChkPoint(int id) {
        // Every listener is called for every checkpoint and picks out its own id. One with another
        // id stays silent but still takes a place in the list.
        if (id == chkPointID) gHeard.push_back("listener " + std::to_string(generation_));
    }

private:
    int generation_ = 0;
};
INK_REGISTER(BusListener)

// Forgets to unsubscribe: the bus must still never call it once it is destroyed.
class CarelessListener : public Component {
    INK_COMPONENT(CarelessListener, Component)
public:
    void Start() override { EventManager::SetActiveCheckPoint.Subscribe(this, &CarelessListener::Heard); }
    void Heard(int) { gHeard.push_back("careless"); }
};
INK_REGISTER(CarelessListener)

}  // namespace

TEST(BusAcrossScenes, AfterAReloadOnlyTheNewLevelHears) {
    test::TempAssets files;
    files.Write("scenes/Level 1.json", R"({"objects": [
        {"name": "CheckPoint", "components": [{"type": "BusListener", "chkPointID": 2}]},
        {"name": "Other", "components": [{"type": "BusListener", "chkPointID": 9}]},
        {"name": "Careless", "components": [{"type": "CarelessListener"}]}]})");
    EngineDef d = test::QuietDef();
    d.assetsRoot = files.root;
    Engine e(d);
    // A baseline for this one event, because the list is shared by the whole process.
    size_t before = EventManager::SetActiveCheckPoint.size();
    gHeard.clear();

    e.scenes().LoadSceneNow("Level 1");
    // Gives the careless listener a frame to run Start, where it subscribes, before the raise.
    e.Step();
    EventManager::StartCheckPointEvent(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"listener 1", "careless"}));
    // Kept only as an address for the clean-up at the end. The reload destroys the object, so
    // nothing may be read through this pointer afterwards.
    auto* careless = e.FindObjectOfType<CarelessListener>();

    e.scenes().LoadScene("Level 1");
    e.Step();
    e.Step();
    gHeard.clear();
    EventManager::StartCheckPointEvent(2);
    // The first load used up generations 1 and 2, one for each BusListener. The reload makes 3 and
    // 4, and 3 is the one with checkpoint 2.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"listener 3", "careless"}));  // the new copies only
    // 2 listeners and the new careless one: the first careless one, gone without
    // unsubscribing, was dropped when the new level subscribed.
    EXPECT_EQ(EventManager::SetActiveCheckPoint.size(), before + 3);

    const void* carelessNow = e.FindObjectOfType<CarelessListener>();
    // Destroying the objects disables both BusListeners, which takes out their own entries once
    // the step has run. The careless one has no OnDisable, so its entry remains.
    for (auto* o : e.RootObjects()) e.Destroy(o);
    e.Step();
    EXPECT_EQ(EventManager::SetActiveCheckPoint.size(), before + 1);  // the careless one
    // The list outlives this engine, so any entry left over is removed by its address. Otherwise
    // later tests would find it in their baseline.
    EventManager::UnsubscribeAll(static_cast<const void*>(careless));
    EventManager::UnsubscribeAll(carelessNow);
    EXPECT_EQ(EventManager::SetActiveCheckPoint.size(), before);
}
