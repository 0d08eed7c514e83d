// A wall that stands between the camera and the finish: solid during play, it fades
// away when the level is won so the finale can be seen.
#pragma once
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/tween/tween.h"

namespace inkway {

class HideWall : public ink::Component {
    INK_COMPONENT(HideWall, ink::Component)
public:
    static void Describe(auto& t) { t.method("HideWallAction", &HideWall::HideWallAction); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void HideWallAction();

    // The colour alpha of the wall's own material (1 when it has no renderer).
    float alpha() const;

private:
    void Fade(float to, float seconds);
    ink::Routine ShowLater();

    ink::Weak<ink::RendererComponent> renderer;
    ink::Tween::Ptr fade_;
    float fadeTo_ = 1;  // where the latest fade is heading
};

}  // namespace inkway
