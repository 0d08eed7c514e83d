/*
 * The first sighting of a character is recorded, alerts the cone and ends in Lose; a recorded
 * target is ignored from then on.
 */
#include "game/vision/camera_vision.h"

#include "game/combat/character.h"

namespace inkway {

INK_REGISTER(CameraVision)

void CameraVision::TrackTarget(ink::Transform& target) {
    if (Tracks(target.object())) return;
    Character* c = target.object().GetComponent<Character>();
    if (!c) return;
    character = c;
    visibleTargets.emplace_back(&target.object());
    ShowAlert();
    c->playerState = PlayerState::Lose;
    c->ChangePlayerState();
}

}  // namespace inkway
