// Clip events reach the watcher's vision cone up the hierarchy, by method name.
#include <gtest/gtest.h>

#include "game/combat/animator_event_stub.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {

class ConeProbe : public Component {
    INK_COMPONENT(ConeProbe, Component)
public:
    std::vector<std::string> calls;
    static void Describe(auto& t) {
        t.method("GetDamageEvent", &ConeProbe::GetDamageEvent);
        t.method("OnDeathEvent", &ConeProbe::OnDeathEvent);
        t.method("OnRangeAttackEvent", &ConeProbe::OnRangeAttackEvent);
    }
    void GetDamageEvent(int n) { calls.push_back("damage " + std::to_string(n)); }
    void OnDeathEvent() { calls.push_back("death"); }
    void OnRangeAttackEvent() { calls.push_back("range"); }
};
INK_REGISTER(ConeProbe)

}  // namespace

TEST(EventStub, ClipEventsReachTheNearestConeAbove) {
    Engine e(test::QuietDef());
    Object* guard = e.CreateObject("Guard");
    auto* cone = guard->AddComponent<ConeProbe>();
    Object* model = e.CreateObject("Model", &guard->transform());
    Object* rig = e.CreateObject("Rig", &model->transform());
    auto* stub = rig->AddComponent<AnimatorEventStub>();
    rig->SendMessage("OnGetDamage", 2);  // as a clip event arrives
    stub->OnDeath();
    stub->OnRangeAttack();
    EXPECT_EQ(cone->calls, (std::vector<std::string>{"damage 2", "death", "range"}));

    // Without a cone anywhere above, the events go nowhere and nothing breaks.
    Object* lone = e.CreateObject("Lone");
    lone->AddComponent<AnimatorEventStub>()->OnGetDamage(1);
    EXPECT_EQ(cone->calls.size(), 3u);
}
