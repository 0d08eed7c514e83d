#include "engine/ui/scale_to_fit.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(ScaleToFit)

std::string ScaleToFit::Validate() const {
    if (minSize.x <= 0 || minSize.y <= 0) return "minSize: must be positive";
    return {};
}

float ScaleToFit::ScaleFor(Vec2 parent, Vec2 minSize) {
    if (parent.x <= 0 || parent.y <= 0 || minSize.x <= 0 || minSize.y <= 0) return 1;
    return std::min({1.0f, parent.x / minSize.x, parent.y / minSize.y});
}

namespace {
// The unscaled size of the rectangle this object is laid out in.
Vec2 ParentSize(const Object& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) {
        if (auto* c = t->object().GetComponent<Canvas>()) return c->size();
        if (auto* pr = t->object().GetComponent<UiRect>()) return pr->size();
    }
    return o.engine().screenSize;
}
}  // namespace

void ScaleToFit::Apply() {
    UiRect& r = RectOf(*this);
    Vec2 parent = ParentSize(object());
    float s = ScaleFor(parent, minSize);
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    // Scaled by s, a parent-sized rectangle divided by s fills the parent again.
    r.sizeDelta = parent / s;
    transform().SetLocalScale({s, s, 1});
}

}  // namespace ink
