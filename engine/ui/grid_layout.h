// Lays out the active children of a rectangle as a grid: a fixed number of columns,
// cells of one size with spacing, centred in the rectangle. With `shrinkToFit` the
// cells get smaller (keeping their proportions) when the grid would not fit, so one
// layout serves tall phones and squarer tablets.
//
//   { "type": "GridLayout", "columns": 3, "cellSize": [280, 280], "spacing": [30, 30] }
#pragma once
#include "engine/ui/canvas.h"

namespace ink {

class GridLayout : public Component {
    INK_COMPONENT(GridLayout, Component)
public:
    int columns = 3;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    bool shrinkToFit = true;

    static void Describe(auto& t) {
        t.field("columns", &GridLayout::columns);
        t.field("cellSize", &GridLayout::cellSize);
        t.field("spacing", &GridLayout::spacing);
        t.field("shrinkToFit", &GridLayout::shrinkToFit);
    }
    std::string Validate() const override;
    void LateUpdate() override { Apply(); }

    // Places the children now (also done after every frame).
    void Apply();
    // The scale applied to cells and spacing for a rectangle of `size` holding `count`
    // cells: 1 when they fit, less when they must shrink.
    float FitScale(Vec2 size, int count) const;
};

}  // namespace ink
