// A guard's cone: the character caught in it is stopped and pulled in front of a melee
// guard, who kills it with the blow of its attack animation; a ranged guard turns to the
// character, holds it where it stands and throws at it. A landed throw kills too.
#pragma once
#include "game/vision/field_of_view_player.h"

namespace inkway {

class Character;
class Enemy;

class EnemyVision : public FieldOfViewPlayer {
    INK_COMPONENT(EnemyVision, FieldOfViewPlayer)
public:
    ink::Weak<ink::Object> jumpscareCam;  // activated when the blow lands; may be empty

    static void Describe(auto& t) { t.field("jumpscareCam", &EnemyVision::jumpscareCam); }

    void Start() override;
    void TrackTarget(ink::Transform& target) override;
    void GetDamageEvent(int id) override;
    void OnDeathEvent() override;
    void OnRangeAttackEvent() override;

    Enemy* enemy() const { return enemy_.get(); }
    Character* caught() const { return character_.get(); }

private:
    void LandBlow();

    ink::Weak<Enemy> enemy_;
    ink::Weak<Character> character_;
    bool thrown_ = false;  // a ranged guard has released its throw
};

}  // namespace inkway
