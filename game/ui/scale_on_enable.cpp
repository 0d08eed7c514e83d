/*
 * Makes interface objects pulse, or rest at normal size under reduced motion. Both components do
 * this in Restart, which ApplyMotionSetting calls again when the setting changes.
 */
#include "game/ui/scale_on_enable.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "game/core/data_manager.h"

namespace inkway {

INK_REGISTER(ScaleOnEnable)
INK_REGISTER(ScaleAnim)

bool ReducedMotion() {
    DataManager* d = DataManager::Instance();
    // Without a data manager motion stays on.
    return d && d->IsReducedMotionOn();
}

void ScaleOnEnable::OnEnable() { Restart(); }

void ScaleOnEnable::Restart() {
    // An endless tween must be killed first, or each restart would add another on the same
    // transform.
    engine().tweens().Kill(&transform());
    if (ReducedMotion()) {
        transform().SetLocalScale({1, 1, 1});
        return;
    }
    // The yoyo swings between this start and the target, 0.95 to 1.1.
    transform().SetLocalScale({0.95f, 0.95f, 0.95f});
    engine().tweens().Scale(transform(), {1.1f, 1.1f, 1.1f}, 0.3f)
        ->SetLoops(-1, ink::LoopType::Yoyo)
        ->SetUnscaled()
        ->SetLink(&object());
}

void ScaleOnEnable::OnDisable() {
    engine().tweens().Kill(&transform());
    transform().SetLocalScale({1, 1, 1});
}

void ScaleOnEnable::ApplyMotionSetting(ink::Engine& e) {
    for (auto* p : e.FindObjectsOfType<ScaleOnEnable>()) p->Restart();
    for (auto* p : e.FindObjectsOfType<ScaleAnim>()) p->Restart();
}

void ScaleAnim::Start() { Restart(); }

void ScaleAnim::Restart() {
    engine().tweens().Kill(&transform());
    if (ReducedMotion()) {
        transform().SetLocalScale({1, 1, 1});
        return;
    }
    // Unlike ScaleOnEnable, this pulse follows the game's time; one full swing out and back takes
    // 3 s.
    engine().tweens().Scale(transform(), {1.2f, 1.2f, 1.2f}, 1.5f)
        ->SetEase(ink::Ease::InOutSine)
        ->SetLoops(-1, ink::LoopType::Yoyo)
        ->SetLink(&object());
}

}  // namespace inkway
