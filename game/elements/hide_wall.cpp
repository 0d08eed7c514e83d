#include "game/elements/hide_wall.h"

#include "engine/core/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "game/core/event_manager.h"
#include "game/core/utils.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(HideWall)
INKWAY_NO_ROLE(HideWall, "a wall fading after a win")

using util::Utils;

void HideWall::Awake() { renderer = GetComponent<ink::RendererComponent>(); }

void HideWall::OnEnable() {
    EventManager::HideWall.Subscribe(this, &HideWall::HideWallAction);
    Fade(1, 0.25f);
}

void HideWall::Start() { StartRoutine(ShowLater()); }

void HideWall::OnDisable() {
    EventManager::HideWall.Unsubscribe(this, &HideWall::HideWallAction);
    Fade(1, 0.25f);
}

void HideWall::HideWallAction() { Fade(0, 2); }

ink::Routine HideWall::ShowLater() {
    co_await ink::WaitSeconds(1);
    Fade(1, 0.25f);
}

float HideWall::alpha() const {
    auto* r = renderer.get();
    return r && r->sharedMaterial() ? r->sharedMaterial()->GetColor(Utils::SHADER_COLOR).a : 1;
}

void HideWall::Fade(float to, float seconds) {
    ink::RendererComponent* r = renderer.get();
    if (!r) return;
    // The wall's own copy of its material, so walls sharing one fade on their own.
    if (!r->material()) return;
    // The win is announced again every frame after it: a fade already heading for the
    // same alpha (or already there) keeps its course instead of starting over.
    if (to == fadeTo_ && ((fade_ && fade_->IsActive()) || alpha() == to)) return;
    // The latest fade wins: a win during the start-up fade-in must not be undone by it.
    if (fade_) fade_->Kill(false);
    fadeTo_ = to;
    ink::Weak<ink::RendererComponent> weak = r;
    fade_ = engine().tweens().Float(
        [weak] {
            auto* live = weak.get();
            return live && live->sharedMaterial() ? live->sharedMaterial()->GetColor(Utils::SHADER_COLOR).a : 1.0f;
        },
        [weak](float a) {
            auto* live = weak.get();
            if (!live || !live->sharedMaterial()) return;
            ink::Color c = live->sharedMaterial()->GetColor(Utils::SHADER_COLOR);
            c.a = a;
            live->sharedMaterial()->SetColor(Utils::SHADER_COLOR, c);
        },
        to, seconds);
    fade_->SetLink(&object());
}

}  // namespace inkway
