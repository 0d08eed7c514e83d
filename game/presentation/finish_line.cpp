/*
 * Runs the finale from the character's arrival to the win panel. The trigger seats the character
 * and marks the level as passed; MoveUp later swaps in the broken toilet, throws the body upward
 * and starts CheckPosition. That routine samples the flight until the vertical speed turns
 * negative, then waits and opens the panel. Start has to run before MoveUp, because it finds the
 * rigidbody and the launch strength.
 */
#include "game/level/running_level.h"
#include "game/presentation/finish_line.h"

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/combat/animator_controller.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/presentation/effect.h"
#include "game/core/screen_requests.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(FinishLine)
INKWAY_NO_ROLE(FinishLine, "the finale after a win")

namespace {
void SetActive(const ink::Weak<ink::Object>& o, bool on) {
    if (auto* p = o.get()) p->SetActive(on);
}
void OpenWinPanel() {
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->OpenWinPanel();
}
}  // namespace

std::string FinishLine::HeightText(float worldY) {
    char buf[32];
    // With 1/6 metre per unit, 12 units give "2.00m", 3 units give "0.50", cut to ".50m", and -3
    // units give "-.50m".
    std::snprintf(buf, sizeof buf, "%.2f", double(worldY * kMetresPerUnit));
    std::string s = buf;
    // "#.00": no digit before the point for values below one.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s + "m";
}

void FinishLine::Start() {
    _rigid = GetComponent<ink::Rigidbody>();
    // The running map overrides the value set on the component, which stays in use only when no
    // map is running.
    if (auto* map = RunningMap(engine())) HighPosition = map->HighestPoint;
    SetActive(publicToilet, true);
    SetActive(publicToiletShatter, false);
    if (auto* label = tmpMeter.get()) label->object().SetActive(false);
    if (auto* wind = windLine.get()) wind->object().SetActive(false);
}

void FinishLine::OnTriggerEnter(ink::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    Character* ch = other.GetComponent<Character>();
    // The collider that enters may sit on a child of the character, so the parents are searched as
    // well.
    if (!ch) ch = other.object().GetComponentInParent<Character>();
    if (!ch) return;
    character = ch;
    // Parented to the seat, the character is carried along with it.
    if (auto* seat = charTrans.get()) ch->transform().SetParent(&seat->transform(), true);
    ch->levelState = LevelState::Pass;
}

void FinishLine::MoveUp() {
    launched_ = true;
    auto* fx = EffectManager::Instance();
    if (fx) {
        fx->PlayToiletBrokeSound();
        fx->PlayFlySound();
        fx->SpawnBombExplosionEffect(transform().position());
    }
    if (auto* wind = windLine.get()) wind->object().SetActive(true);
    SetActive(publicToilet, false);
    SetActive(publicToiletShatter, true);
    if (auto* ch = character.get())
        if (auto* anim = ch->animatorController()) anim->SetFly();
    if (auto* rb = _rigid.get()) {
        // A kinematic body ignores forces, so this has to be switched off before the impulse
        // below.
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
        // An impulse is divided by the mass: 60 on a body of mass 2 adds 30 units per second
        // upward.
        rb->AddForce(ink::Vec3::Up() * HighPosition, ink::ForceMode::Impulse);
    }
    StartRoutine(CheckPosition());
}

ink::Routine FinishLine::CheckPosition() {
    ink::RichText* label = tmpMeter.get();
    if (!label) co_return;
    label->object().SetActive(true);
    for (;;) {
        // Looked up again on each pass, since the weak reference may have expired during the wait.
        auto* rb = _rigid.get();
        float vy = rb ? rb->velocity().y : 0;
        // Zero counts as rising, so a body that has not yet picked up the impulse is not taken for
        // a falling one.
        if (vy >= 0) {
            co_await ink::WaitSeconds(kSampleSeconds);
            if (auto* l = tmpMeter.get()) l->SetText(HeightText(currentYPos));
            float y = transform().position().y;
            currentYPos = y;
            // Reports the height at each sample, so listeners can react when the flight passes a
            // height of their own.
            EventManager::StartDisolveEvent(y);
            if (auto* fx = EffectManager::Instance()) fx->StopFlySound();
            continue;
        }
        if (auto* wind = windLine.get()) wind->object().SetActive(false);
        if (auto* l = tmpMeter.get()) l->color = ink::Color{1, 0, 0, 1};
        // No longer a trigger, the body now collides as a solid on its way down.
        if (auto* col = GetComponent<ink::Collider>()) col->SetTrigger(false);
        co_await ink::WaitSeconds(kWinPanelDelay);
        // The height has had its moment; the result panels take the screen from here.
        if (auto* l = tmpMeter.get()) l->object().SetActive(false);
        OpenWinPanel();
        co_return;
    }
}

}  // namespace inkway
