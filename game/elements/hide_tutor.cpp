/*
 * Runs the tutorial hand from a per-frame check: the hand is hidden at start, activated when the
 * main screen is not showing, and destroyed once the current map's BalloonMovement is false.
 */
#include "game/elements/hide_tutor.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/ui/gui_manager.h"

namespace inkway {

INK_REGISTER(HideTutor)

void HideTutor::Awake() {
    if (transform().childCount() > 0) hand = &transform().GetChild(0)->object();
}

void HideTutor::Start() {
    if (auto* h = hand.get()) h->SetActive(false);
}

void HideTutor::Update() {
    ink::Object* h = hand.get();
    if (!h) return;
    GuiManager* gui = GuiManager::Instance();
    // A missing GuiManager counts as play having begun, so the hand also shows in a scene without
    // the main interface.
    if (!gui || !gui->InMainScreen()) h->SetActive(true);
    // The map clears BalloonMovement while the finger is down drawing.
    MapElement* map = GameplayManager::CurrentMap();
    if (map && !map->BalloonMovement) {
        engine().Destroy(h);
        // With the pointer cleared, later updates stop at the null check above.
        hand = nullptr;
    }
}

}  // namespace inkway
