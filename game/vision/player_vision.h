// The player character's own cone: a guard caught in it first is pulled in front of
// the character and struck down by the blow of the character's attack animation.
#pragma once
#include <vector>

#include "game/vision/field_of_view_player.h"

namespace inkway {

class Character;
class Enemy;

class PlayerVision : public FieldOfViewPlayer {
    INK_COMPONENT(PlayerVision, FieldOfViewPlayer)
public:
    void Start() override;
    void TrackTarget(ink::Transform& target) override;
    // Every guard waiting for the blow is struck, in the order they were caught.
    void GetDamageEvent(int id) override;
    void OnDeathEvent() override;

    Character* character() const { return character_.get(); }
    size_t waitingEnemies() const { return enemies.size(); }

private:
    ink::Weak<Character> character_;
    std::vector<ink::Weak<Enemy>> enemies;
};

}  // namespace inkway
