// Keeps a layout designed for one screen shape readable on squarer ones: the object
// fills its parent, but never gets smaller than `minSize`; where the parent is smaller
// than that, the whole object is scaled down evenly to fit (and centred), as a phone
// layout is shown on a tablet.
//
//   { "type": "ScaleToFit", "minSize": [1080, 1920] }
#pragma once
#include "engine/ui/canvas.h"

namespace ink {

class ScaleToFit : public Component {
    INK_COMPONENT(ScaleToFit, Component)
public:
    Vec2 minSize{1080, 1920};

    static void Describe(auto& t) { t.field("minSize", &ScaleToFit::minSize); }
    std::string Validate() const override;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

    void Apply();
    // The scale for a parent of `parent` units: 1 when the minimum size fits.
    static float ScaleFor(Vec2 parent, Vec2 minSize);
};

}  // namespace ink
