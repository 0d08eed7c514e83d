/*
 * Once a frame, after the other updates, turns a tagged object's world position into a place
 * inside the label's parent rectangle, leaving the label where it was when any link in that chain
 * is absent.
 */
#include "game/ui/follow_world_point.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace inkway {

INK_REGISTER(FollowWorldPoint)

void FollowWorldPoint::LateUpdate() {
    // The search by tag runs only while no target is held, so a vanished target is looked up
    // again.
    if (!target_) target_ = engine().FindWithTag(tag);
    ink::Object* target = target_.get();
    ink::Camera* cam = ink::Camera::main(engine());
    ink::Canvas* canvas = object().GetComponentInParent<ink::Canvas>();
    ink::Transform* parent = transform().parent();
    ink::UiRect* parentRect = parent ? parent->object().GetComponent<ink::UiRect>() : nullptr;
    if (!target || !cam || !canvas || !parentRect) return;
    ink::Vec3 at = target->transform().position();
    if (auto* c = target->GetComponent<ink::Collider>()) at = c->bounds().center;
    at.y += height;
    ink::Vec3 screen = cam->WorldToScreenPoint(at);
    if (screen.z <= 0) return;  // behind the camera
    ink::Vec2 inCanvas = canvas->ScreenToCanvas({screen.x, screen.y});
    ink::Rect p = parentRect->CanvasRect();
    ink::UiRect& r = ink::RectOf(*this);
    // With both anchors in the parent's lower-left corner, the position below can be counted from
    // that corner.
    r.anchorMin = r.anchorMax = {0, 0};
    r.anchoredPosition = inCanvas - ink::Vec2{p.x, p.y} + offset;
}

}  // namespace inkway
