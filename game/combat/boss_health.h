// The boss's hearts over its head: one shown per point of health left, so a player
// sees at a glance how many more hits it takes.
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/combat/boss.h"

namespace inkway {

class BossHealth : public ink::Component {
    INK_COMPONENT(BossHealth, ink::Component)
public:
    ink::Weak<Boss> boss;
    std::vector<ink::Weak<ink::Object>> pips;  // heart i shows while health > i

    static void Describe(auto& t) {
        t.field("boss", &BossHealth::boss);
        t.field("pips", &BossHealth::pips);
    }

    void LateUpdate() override;
};

}  // namespace inkway
