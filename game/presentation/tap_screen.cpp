/*
 * Runs a tap meter that presses fill and idle frames drain. When TapScreen's meter goes over its
 * maximum, it launches the finish line and switches itself off. The limits are checked before
 * input in each Update, so a press that overfills the meter takes effect on the next frame.
 * ClickScript keeps the same kind of meter but launches nothing.
 */
#include "game/presentation/tap_screen.h"

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "game/combat/animator_controller.h"
#include "game/combat/character.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/finish_line.h"

namespace inkway {

INK_REGISTER(TapScreen)
INK_REGISTER(ClickScript)
INK_REGISTER(Meter)

namespace {
constexpr float kShakeAmount = 3;
constexpr float kShakeSeconds = 0.5f;
}  // namespace

std::string TapScreen::Validate() const {
    if (maxMeter <= 0) return "maxMeter: must be above 0";
    return {};
}

void TapScreen::FindFinishLine() {
    if (ink::Object* place = engine().FindWithTag("FinishPlace"))
        finishLine = place->GetComponentInChildren<FinishLine>(true);
}

void TapScreen::Awake() { FindFinishLine(); }

void TapScreen::OnEnable() {
    // Tries again in case the finish place was not there yet at Awake.
    if (!finishLine) FindFinishLine();
    if (auto* fx = EffectManager::Instance()) fx->PlayWinSound();
}

void TapScreen::Update() {
    ImageChange();
    MaxMinValue();
    Clicking();
    ReduceMeter();
}

void TapScreen::ImageChange() {
    if (auto* img = clickMeter.get()) img->SetFillAmount(maxMeter > 0 ? curMeter / maxMeter : 0);
}

void TapScreen::MaxMinValue() {
    if (curMeter < 0) {
        curMeter = 0;
    } else if (curMeter > maxMeter) {
        // Reaching the maximum exactly is not enough; the meter must go above it.
        curMeter = maxMeter;
        if (auto* fl = finishLine.get()) fl->MoveUp();
        // Clicking and ReduceMeter still run once in this Update, and with 0 the full meter does
        // not drain.
        decMeter = 0;
        // Stops further updates, so MoveUp is not called again on the next frame.
        SetEnabled(false);
        if (auto* img = clickMeter.get())
            if (auto* panel = img->transform().parent()) panel->object().SetActive(false);
    }
}

void TapScreen::Clicking() {
    if (!engine().input.pressed) return;
    // The routine is started on the camera manager, so it does not depend on this screen staying
    // active.
    if (auto* cam = CameraManager::Instance()) cam->StartRoutine(cam->ShakeCamera(kShakeAmount, kShakeSeconds));
    meterReduceTimer = 0;
    curMeter += incMeter;
    Character* ch = finishLine ? finishLine->character.get() : nullptr;
    AnimatorController* anim = ch ? ch->animatorController() : nullptr;
    if (firstTap) {
        if (auto* fx = EffectManager::Instance()) fx->PlayWinSound();
        if (anim) anim->SetFirstPoop();
        firstTap = false;
        if (auto* t = tapText.get()) t->SetActive(false);
    } else if (anim) {
        anim->SetPoop();
    }
}

void TapScreen::ReduceMeter() {
    // Counts frames, not seconds. With timeBetweenClicks at 10, a press leaves the timer at 1 and
    // draining starts on the tenth frame after it.
    meterReduceTimer += 1;
    if (meterReduceTimer > timeBetweenClicks) curMeter -= decMeter;
}

void ClickScript::Update() {
    if (auto* img = clickMeter.get()) img->SetFillAmount(maxMeter > 0 ? curMeter / maxMeter : 0);
    // Clamped before the press is added, so curMeter can stand above maxMeter until the next
    // frame.
    if (curMeter < 0) curMeter = 0;
    else if (curMeter > maxMeter) curMeter = maxMeter;
    if (engine().input.pressed) {
        meterReduceTimer = 0;
        curMeter += incMeter;
    }
    meterReduceTimer += 1;
    if (meterReduceTimer > timeBetweenClicks) curMeter -= decMeter;
}

}  // namespace inkway
