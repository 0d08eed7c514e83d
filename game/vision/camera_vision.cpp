/*
 * Fails the level as soon as the inherited cone search reports a Character: TrackTarget records
 * it, gives the cone its alert look and applies the Lose state.
 */
#include "game/vision/camera_vision.h"

#include "game/combat/character.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(CameraVision)
INKWAY_ROLE(CameraVision, self) { return {ElementRole{ElementRole::Kind::Watcher, "camera's cone"}}; }

void CameraVision::TrackTarget(ink::Transform& target) {
    if (Tracks(target.object())) return;
    Character* c = target.object().GetComponent<Character>();
    if (!c) return;
    character = c;
    // Once recorded, the character is turned away by the Tracks test above, so later searches do
    // not repeat the loss.
    visibleTargets.emplace_back(&target.object());
    ShowAlert();
    c->playerState = PlayerState::Lose;
    c->ChangePlayerState();
}

}  // namespace inkway
