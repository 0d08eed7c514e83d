// Clip events reach the watcher's vision cone: the designer's `field`, else the nearest
// cone on the model's object or up the hierarchy.
#include <gtest/gtest.h>

#include "game/combat/animator_event_stub.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

// Checks where an AnimatorEventStub sends its clip events, using a cone that only writes each call
// down as text, so that order and argument compare as one list. The first test builds the
// hierarchy by hand and lets the stub look for its cone; the second loads it from a template that
// names one.
class ConeProbe : public FieldOfViewPlayer {
    INK_COMPONENT(ConeProbe, FieldOfViewPlayer)
public:
    std::vector<std::string> calls;
    void GetDamageEvent(int n) override { calls.push_back("damage " + std::to_string(n)); }
    void OnDeathEvent() override { calls.push_back("death"); }
    void OnRangeAttackEvent() override { calls.push_back("range"); }
};
// The template in the second test creates the probe by this type name.
INK_REGISTER(ConeProbe)

}  // namespace

TEST(EventStub, ClipEventsReachTheNearestConeAbove) {
    Engine e(test::QuietDef());
    Object* guard = e.CreateObject("Guard");
    auto* cone = guard->AddComponent<ConeProbe>();
    Object* model = e.CreateObject("Model", &guard->transform());
    auto* nearer = model->AddComponent<ConeProbe>();
    Object* rig = e.CreateObject("Rig", &model->transform());
    auto* stub = rig->AddComponent<AnimatorEventStub>();
    // No frame has run yet, so the search happens as the stub is added, and the cones must already
    // be in place. Rig has none, Model does, and Guard's is not reached.
    EXPECT_EQ(stub->field.get(), nearer);
    rig->SendMessage("OnGetDamage", 2);  // as a clip event arrives
    stub->OnDeath();
    stub->OnRangeAttack();
    EXPECT_EQ(nearer->calls, (std::vector<std::string>{"damage 2", "death", "range"}));
    EXPECT_TRUE(cone->calls.empty());

    // Without a cone anywhere above, the events go nowhere and nothing breaks.
    Object* lone = e.CreateObject("Lone");
    lone->AddComponent<AnimatorEventStub>()->OnGetDamage(1);
    // Still the three from before: the lone stub did not fall back on a cone elsewhere in the
    // scene.
    EXPECT_EQ(nearer->calls.size(), 3u);
}

TEST(EventStub, DesignerSetConeWins) {
    test::TempAssets a;
    a.Write("templates/guard.json", R"({"object": {"name": "Guard", "components": [{"type": "ConeProbe"}],
      "children": [{"name": "Model", "components": [{"type": "ConeProbe"},
        {"type": "AnimatorEventStub", "field": "Guard"}]}]}})");
    EngineDef d = test::QuietDef();
    d.assetsRoot = a.root;
    Engine e(d);
    Object* guard = e.Instantiate(*e.assets.Load<Template>("templates/guard.json"));
    Object* model = guard->transform().Find("Model") ? &guard->transform().Find("Model")->object() : nullptr;
    ASSERT_NE(model, nullptr);
    model->GetComponent<AnimatorEventStub>()->OnGetDamage(0);
    EXPECT_EQ(guard->GetComponent<ConeProbe>()->calls, (std::vector<std::string>{"damage 0"}));
    EXPECT_TRUE(model->GetComponent<ConeProbe>()->calls.empty());
}
