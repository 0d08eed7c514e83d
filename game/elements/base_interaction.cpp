#include "game/elements/base_interaction.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_tween.h"

namespace inkway {

INK_REGISTER(BaseInteraction)

void BaseInteraction::Init() {
    if (auto* img = outlineInteracting.get()) img->SetFillAmount(0);
}

void BaseInteraction::StartCountdown() {
    isCountdown = true;
    // A second start replaces the running countdown: two tweens on one ring would
    // leave the first filling it after a stop.
    if (countdown_) countdown_->Kill(false);
    if (auto* img = outlineInteracting.get()) countdown_ = ink::TweenFill(engine().tweens(), *img, 1, timeCountdownInteraction);
}

void BaseInteraction::StopCountdown() {
    isCountdown = false;
    if (countdown_) countdown_->Kill(false);
    countdown_.reset();
    if (auto* img = outlineInteracting.get()) img->SetFillAmount(0);
}

}  // namespace inkway
