#include "game/ui/scale_on_enable.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace inkway {

INK_REGISTER(ScaleOnEnable)
INK_REGISTER(ScaleAnim)

void ScaleOnEnable::OnEnable() {
    engine().tweens().Kill(&transform());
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

void ScaleAnim::Start() {
    engine().tweens().Scale(transform(), {1.2f, 1.2f, 1.2f}, 1.5f)
        ->SetEase(ink::Ease::InOutSine)
        ->SetLoops(-1, ink::LoopType::Yoyo)
        ->SetLink(&object());
}

}  // namespace inkway
