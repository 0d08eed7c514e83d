// The object registry (orders, destroyed entries) and the component pool.
#include <gtest/gtest.h>

#include "engine/scene/template.h"
#include "game/core/object_pool.h"
#include "game/core/pooler.h"
#include "support/test_engine.h"

using namespace ink;
using inkway::ObjectPool;
using inkway::Pooler;

namespace {

// The registry is process-wide: every test keys it with its own types and names.
class PoolProbe : public Component {
    INK_COMPONENT(PoolProbe, Component)
};
INK_REGISTER(PoolProbe)
struct FifoKey {};
// Never created as objects: only their typeid serves as a key.
struct DeadKey {};
struct WrongTypeKey {};

struct Registry : ::testing::Test {
    // New for each test, while the registry lives on. The tests take out all they put in, so no
    // entries for objects of a finished engine remain under their keys.
    Engine e{test::QuietDef()};
    Object* Make(const char* name) { return e.CreateObject(name); }
};

}  // namespace

TEST_F(Registry, TypeKeysHandOutOldestFirstAndNameKeysNewestFirst) {
    Object* a = Make("A");
    Object* b = Make("B");
    ObjectPool::Set(typeid(FifoKey), a);
    ObjectPool::Set(typeid(FifoKey), b);
    // The same two objects are filed a second time under a name. The two keys do not affect each
    // other, and taking an object from one leaves it under the other.
    ObjectPool::Set("registry-test-lifo", a);
    ObjectPool::Set("registry-test-lifo", b);

    EXPECT_EQ(ObjectPool::Get<Object>(typeid(FifoKey)), a);
    EXPECT_EQ(ObjectPool::Get<Object>(typeid(FifoKey)), b);
    EXPECT_EQ(ObjectPool::Get<Object>(typeid(FifoKey)), nullptr);
    EXPECT_EQ(ObjectPool::Get<Object>("registry-test-lifo"), b);
    EXPECT_EQ(ObjectPool::Get<Object>("registry-test-lifo"), a);
    EXPECT_EQ(ObjectPool::Get<Object>("registry-test-lifo"), nullptr);
    // A key that was never set answers just like one that has run empty.
    EXPECT_EQ(ObjectPool::Get<Object>("registry-test-never-set"), nullptr);
}

TEST_F(Registry, ComponentsByTheirOwnType) {
    auto* p = Make("P")->AddComponent<PoolProbe>();
    auto* q = Make("Q")->AddComponent<PoolProbe>();
    // With no key given, the component is filed under its own type, which is where
    // Get<PoolProbe>() looks.
    ObjectPool::Set(p);
    ObjectPool::Set(q);
    EXPECT_EQ(ObjectPool::Get<PoolProbe>(), p);
    EXPECT_EQ(ObjectPool::Get<PoolProbe>(), q);
    EXPECT_EQ(ObjectPool::Get<PoolProbe>(), nullptr);
}

// A stored object that was destroyed since (its scene unloaded) comes out in its
// turn as null, so the caller makes a new one; the entry after it is unaffected.
TEST_F(Registry, DestroyedEntriesAnswerNullInTheirTurn) {
    Object* gone = Make("Gone");
    Object* queued = Make("Queued");
    Object* kept = Make("Kept");
    auto* onGone = Make("Holder")->AddComponent<PoolProbe>();
    ObjectPool::Set(typeid(DeadKey), gone);
    // A component is stored here, not its object. It is lost all the same when the object that
    // holds it is destroyed below.
    ObjectPool::Set(typeid(DeadKey), onGone);
    ObjectPool::Set(typeid(DeadKey), queued);
    ObjectPool::Set(typeid(DeadKey), kept);
    e.Destroy(gone);
    e.Destroy(&onGone->object());
    e.Step();
    e.Destroy(queued);  // still in memory until the end of the frame
    // Destroyed entries are not cleared out ahead of time. They keep their places until a Get
    // reaches them.
    ASSERT_EQ(ObjectPool::Count(typeid(DeadKey)), 4u);

    EXPECT_EQ(ObjectPool::Get<Object>(typeid(DeadKey)), nullptr);
    EXPECT_EQ(ObjectPool::Get<PoolProbe>(typeid(DeadKey)), nullptr);
    // This object has not been freed yet, but being queued for destruction is enough to get null.
    EXPECT_EQ(ObjectPool::Get<Object>(typeid(DeadKey)), nullptr);
    EXPECT_EQ(ObjectPool::Get<Object>(typeid(DeadKey)), kept);
    EXPECT_EQ(ObjectPool::Count(typeid(DeadKey)), 0u);
}

TEST_F(Registry, ValueOfAnotherTypeAnswersNull) {
    Object* o = Make("NotAProbe");
    ObjectPool::Set(typeid(WrongTypeKey), o);
    EXPECT_EQ(ObjectPool::Get<PoolProbe>(typeid(WrongTypeKey)), nullptr);
    // The failed Get has used up the entry, so asking again with the right type would not bring
    // the object back.
    EXPECT_EQ(ObjectPool::Count(typeid(WrongTypeKey)), 0u);
}

namespace {

struct Pools : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;
    void SetUp() override {
        files.Write("templates/shot.json", R"({"object": {"name": "Shot", "tag": "Bullet"}})");
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
    }
    Pooler* MakePool(int size, bool expandable) {
        files.Write("templates/pool.json", R"({"object": {"name": "Gun", "components": [{"type": "Pooler",
            "objectToPool": "templates/shot.json", "poolSize": )" + std::to_string(size) +
                                               R"(, "expandable": )" + (expandable ? "true" : "false") + "}]}}");
        // The path is the same on every call, so a cached template could otherwise hide the size
        // and flag just written.
        e->assets.ClearCache();
        Object* gun = e->Instantiate(*e->assets.Load<Template>("templates/pool.json"));
        return gun->GetComponent<Pooler>();
    }
};

}  // namespace

TEST_F(Pools, CopiesAreInactiveChildrenMadeUpFront) {
    Pooler* pool = MakePool(3, false);
    // Read straight after Instantiate with no step in between, so the copies have to exist by
    // then.
    ASSERT_EQ(pool->freeList.size(), 3u);
    EXPECT_TRUE(pool->usedList.empty());
    for (auto& w : pool->freeList) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->transform().parent(), &pool->transform());
        EXPECT_FALSE(w->activeSelf());
        EXPECT_EQ(w->tag, "Bullet");
    }
}

TEST_F(Pools, FixedPoolRunsDryAndHandsBackTheLastReturned) {
    Pooler* pool = MakePool(2, false);
    Object* a = pool->GetObject();
    Object* b = pool->GetObject();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->activeSelf());  // the caller activates it
    // Both copies are out and the pool may not grow, so the answer is null and the list of used
    // copies stays at 2.
    EXPECT_EQ(pool->GetObject(), nullptr);
    EXPECT_EQ(pool->usedList.size(), 2u);

    a->SetActive(true);
    pool->ReturnObject(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->usedList.size(), 1u);
    EXPECT_EQ(pool->GetObject(), a);

    // a goes back first and b second, so b lies on top and comes out first.
    pool->ReturnObject(a);
    pool->ReturnObject(b);
    EXPECT_EQ(pool->GetObject(), b);  // last in, first out
    EXPECT_EQ(pool->GetObject(), a);
}

TEST_F(Pools, ExpandableEmptyPoolMakesACopyEachTime) {
    Pooler* pool = MakePool(0, true);
    EXPECT_TRUE(pool->freeList.empty());
    Object* a = pool->GetObject();
    Object* b = pool->GetObject();
    Object* c = pool->GetObject();
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    // Each Get found nothing free and made one new child, which gives 3. After b is returned the
    // next Get reuses it, so the count below is still 3.
    EXPECT_EQ(pool->transform().children().size(), 3u);
    pool->ReturnObject(b);
    EXPECT_EQ(pool->GetObject(), b);
    EXPECT_EQ(pool->transform().children().size(), 3u);
}

TEST_F(Pools, ReturnOfAStrangerStillTakesItIn) {
    Pooler* pool = MakePool(0, false);
    Object* stranger = e->CreateObject("Stranger");
    // The pool never handed this object out. It has size 0 and cannot grow, so the Get below can
    // return only what was put in here.
    pool->ReturnObject(stranger);
    EXPECT_FALSE(stranger->activeSelf());
    EXPECT_EQ(pool->GetObject(), stranger);
}

TEST_F(Pools, CopyDestroyedBehindThePoolsBackIsNotHandedOut) {
    Pooler* pool = MakePool(2, false);
    // The back of the list is the next copy to be handed out. Destroying that one puts a dead
    // entry right where GetObject looks first.
    Object* last = pool->freeList.back().get();
    Object* first = pool->freeList.front().get();
    e->Destroy(last);
    e->Step();
    EXPECT_EQ(pool->GetObject(), first);
    // The destroyed copy is not replaced: a fixed pool of 2 has only one left to give.
    EXPECT_EQ(pool->GetObject(), nullptr);
}

TEST_F(Pools, PoolWithoutATemplateIsRefusedAtLoad) {
    files.Write("templates/bad.json", R"({"object": {"name": "Gun", "components": [{"type": "Pooler", "poolSize": 2}]}})");
    try {
        // The missing field has to be reported by Load itself, before anything is instantiated.
        e->assets.Load<Template>("templates/bad.json");
        FAIL() << "a pool without a template loaded";
    } catch (const ContentError& ce) {
        std::string m = ce.what();
        // The message has to name both the file and the missing field, so that whoever edits the
        // content can find the place.
        EXPECT_NE(m.find("bad.json"), std::string::npos) << m;
        EXPECT_NE(m.find("objectToPool"), std::string::npos) << m;
    }
}
