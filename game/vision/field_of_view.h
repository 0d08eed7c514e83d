// The stand-alone cone of an `Enemy` that fires at what it sees (GuardCone): before
// each search it resets the guard to Idle, and it turns the gun toward the character
// it catches.
#pragma once
#include "game/vision/guard_cone.h"

namespace inkway {

class Enemy;

class FieldOfView : public GuardCone {
    INK_COMPONENT(FieldOfView, GuardCone)
public:
    ink::Weak<ink::Object> gun;

    static void Describe(auto& t) { t.field("gun", &FieldOfView::gun); }

    Enemy* enemy() const;

protected:
    Guard* FindGuard() override;
    void BeginSearch(Guard& guard) override;
    void BeforeAttack(ink::Transform& target) override;
};

}  // namespace inkway
