/*
 * Ties floor switches to the lasers they turn off by means of ids carried on events. A pressed
 * switch raises LaserWallEvent with its id; a wall switches off on DisableLaserWall with its own
 * id or on DisableObstacles with 0, while a Laser listens to both and reacts only to 0. Walls also
 * look up their switch once at start to borrow its colour. The beam's look is separate and just
 * follows its two nodes.
 */
#include "game/elements/laser.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/core/utils.h"
#include "game/elements/element_role.h"
#include "game/elements/player_contact.h"
#include "game/elements/switched_off_look.h"

namespace inkway {

INK_REGISTER(LaserWallTrigger)
INKWAY_ROLE(LaserWallTrigger, self) {
    return {Switch("laser switch", "laser switch " + Id(self.triggerID)).Field("LaserWallTrigger.triggerID", self.triggerID)};
}
INK_REGISTER(LaserWall)
INKWAY_ROLE(LaserWall, self) {
    return {Gate("laser wall").Field("LaserWall.laserWallID", self.laserWallID).OffBy("laser switch " + Id(self.laserWallID))};
}
INK_REGISTER(Laser)
INKWAY_ROLE(Laser, self) { return {Hazard("laser").OffBy("laser switch 0")}; }
INK_REGISTER(laserScript)
INKWAY_NO_ROLE(laserScript, "a beam's look: its laser is the hazard")

void LaserWallTrigger::Awake() { Tint(pairTint, PairColor()); }

ink::Color LaserWallTrigger::PairColor() const {
    if (pairColors.empty()) return {1, 1, 1, 1};
    int n = int(pairColors.size());
    // The second modulo keeps negative ids in range: with three colours, id 5 gives index 2, and
    // id -1 gives (-1 + 3) % 3 = 2.
    return pairColors[size_t(((triggerID % n) + n) % n)];
}

void LaserWallTrigger::Tint(const std::vector<ink::Weak<ink::RendererComponent>>& parts, ink::Color c) {
    for (auto& p : parts) {
        ink::RendererComponent* r = p.get();
        // Its own copy of the material: the template's is shared by every switch.
        ink::Material* m = r ? r->material() : nullptr;
        if (m) m->SetColor(util::Utils::SHADER_COLOR, c);
    }
}

void LaserWallTrigger::OnTriggerEnter(ink::Collider& other) {
    if (!PlayerOf(other)) return;
    EventManager::LaserWallEvent(triggerID);
    PressSwitch(*this);
}

void LaserWall::Start() {
    // The marks that pair this wall with its switch show only where that switch is.
    LaserWallTrigger* paired = nullptr;
    // The loop does not stop at a match, so when several switches share the id the last one found
    // gives the colour.
    for (LaserWallTrigger* s : engine().FindObjectsOfType<LaserWallTrigger>())
        if (s->triggerID == laserWallID) paired = s;
    for (auto& m : pairMarks)
        if (m) m->SetActive(paired != nullptr);
    // The colour list lives on the switch, so a wall without one keeps the tint it has.
    if (paired) LaserWallTrigger::Tint(pairTint, paired->PairColor());
    EventManager::DisableLaserWall.Subscribe(this, &LaserWall::activeChkPoint);
    EventManager::DisableObstacles.Subscribe(this, &LaserWall::disableLaser);
}

void LaserWall::OnDisable() {
    EventManager::DisableLaserWall.Unsubscribe(this, &LaserWall::activeChkPoint);
    EventManager::DisableObstacles.Unsubscribe(this, &LaserWall::disableLaser);
}

void LaserWall::activeChkPoint(int triggerID) {
    if (triggerID == laserWallID) SwitchOff();
}

void LaserWall::disableLaser(int triggerID) {
    if (triggerID == 0) SwitchOff();
}

void LaserWall::SwitchOff() {
    // An unset wall object skips only the collider; the beams and the look are still handled.
    if (ink::Object* wall = laserWall.get())
        if (auto* c = wall->GetComponent<ink::Collider>()) c->SetEnabled(false);
    for (auto& line : laserLines)
        if (line) line->SetActive(false);
    SwitchedOffLook::Apply(object());
}

void Laser::OnEnable() {
    // One handler serves both events, so id 0 from either turns the fence off, and OnDisable has
    // to undo both subscriptions.
    EventManager::DisableLaserWall.Subscribe(this, &Laser::disableLaser);
    EventManager::DisableObstacles.Subscribe(this, &Laser::disableLaser);
}

void Laser::OnDisable() {
    EventManager::DisableLaserWall.Unsubscribe(this, &Laser::disableLaser);
    EventManager::DisableObstacles.Unsubscribe(this, &Laser::disableLaser);
}

void Laser::OnTriggerEnter(ink::Collider& other) {
    Character* c = PlayerOf(other);
    if (!c) return;
    ClearDrawnPath(engine());
    PutInState(*c, PlayerState::Shock);
}

void Laser::disableLaser(int triggerID) {
    if (triggerID != 0) return;
    if (transform().childCount() > 0) {
        ink::Transform* beams = transform().GetChild(0);
        // The beams are children of the first child. With four of them the loop stops at 4; with
        // nine it hides the first seven.
        int n = std::min(kBeams, beams->childCount());
        for (int i = 0; i < n; ++i) beams->GetChild(i)->object().SetActive(false);
    }
    if (auto* box = GetComponent<ink::BoxCollider>()) box->SetEnabled(false);
    SwitchedOffLook::Apply(object());
}

void laserScript::Start() {
    line_ = object().GetComponentInChildren<ink::LineRenderer>(true);
    if (auto* l = line_.get()) {
        l->SetWidth(0.2f, 0.2f);
        // Update writes points 0 and 1, so the line needs at least two; a line with more keeps
        // them.
        if (l->positionCount() < 2) l->SetPositionCount(2);
    }
}

void laserScript::Update() {
    ink::LineRenderer* l = line_.get();
    if (!l) return;
    // Positions are read again each frame so the beam follows moving nodes; an unset node leaves
    // its end where it was.
    if (startPoint) l->SetPosition(0, startPoint->transform().position());
    if (endPoint) l->SetPosition(1, endPoint->transform().position());
}

}  // namespace inkway
