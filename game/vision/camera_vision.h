// A security camera's cone: the character caught in it loses the level at once.
#pragma once
#include "game/vision/field_of_view_player.h"

namespace inkway {

class Character;

class CameraVision : public FieldOfViewPlayer {
    INK_COMPONENT(CameraVision, FieldOfViewPlayer)
public:
    void TrackTarget(ink::Transform& target) override;
    Character* caught() const { return character.get(); }

private:
    ink::Weak<Character> character;
};

}  // namespace inkway
