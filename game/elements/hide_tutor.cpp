#include "game/level/running_level.h"
#include "game/elements/hide_tutor.h"

#include "engine/core/engine.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/object.h"
#include "game/elements/element_role.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/core/screen_requests.h"

namespace inkway {

INK_REGISTER(HideTutor)
INKWAY_NO_ROLE(HideTutor, "the drawing hand of a teaching level")

void HideTutor::Awake() {
    if (transform().childCount() > 0) hand = &transform().GetChild(0)->object();
}

void HideTutor::Start() {
    if (auto* h = hand.get()) h->SetActive(false);
}

void HideTutor::Update() {
    ink::Object* h = hand.get();
    if (!h) return;
    ScreenRequests* screens = ScreenRequests::Current();
    // The hand is part of the map: shown while the camera still swings down to the
    // drawing view it would loom over the screen, so it waits for the camera to settle.
    auto* brain = engine().FindObjectOfType<ink::CameraBrain>();
    bool settling = brain && brain->blending();
    if ((!screens || !screens->InMainScreen()) && !settling && !h->activeSelf()) h->SetActive(true);
    // The map clears BalloonMovement while the finger is down drawing.
    MapElement* map = RunningMap(engine());
    if (map && !map->BalloonMovement) {
        engine().Destroy(h);
        hand = nullptr;
    }
}

}  // namespace inkway
