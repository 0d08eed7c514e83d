/*
 * Checks grid settings and writes the anchors, size and position of each active child that has a
 * UiRect. Apply collects those children in order, asks FitScale for one factor for cells and gaps,
 * and places them around the centre of its own rectangle.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(GridLayout)

std::string GridLayout::Validate() const {
    if (columns < 1) return "columns: must be at least 1, got " + std::to_string(columns);
    if (cellSize.x <= 0 || cellSize.y <= 0) return "cellSize: must be positive";
    if (spacing.x < 0 || spacing.y < 0) return "spacing: must not be negative";
    return {};
}

float GridLayout::FitScale(Vec2 size, int count) const {
    if (!shrinkToFit || count <= 0 || columns < 1) return 1;
    int cols = std::min(columns, count);
    // Rounds up: 5 cells in 3 columns need (5 + 2) / 3 = 2 rows.
    int rows = (count + columns - 1) / columns;
    float w = cols * cellSize.x + (cols - 1) * spacing.x;
    float h = rows * cellSize.y + (rows - 1) * spacing.y;
    float s = 1;
    // Three 280-wide cells with gaps of 30 need 900, so a width of 450 gives 0.5.
    if (w > 0 && size.x > 0) s = std::min(s, size.x / w);
    if (h > 0 && size.y > 0) s = std::min(s, size.y / h);
    return std::max(s, 0.0f);
}

void GridLayout::Apply() {
    if (columns < 1) return;
    std::vector<UiRect*> cells;
    for (Transform* c : transform().children())
        if (c->object().activeSelf())
            if (auto* r = c->object().GetComponent<UiRect>()) cells.push_back(r);
    if (cells.empty()) return;
    Vec2 area = RectOf(*this).size();
    int count = int(cells.size());
    float s = FitScale(area, count);
    Vec2 cell = cellSize * s, gap = spacing * s;
    int cols = std::min(columns, count);
    int rows = (count + columns - 1) / columns;
    float w = cols * cell.x + (cols - 1) * gap.x;
    float h = rows * cell.y + (rows - 1) * gap.y;
    for (int i = 0; i < count; ++i) {
        int row = i / columns, col = i % columns;
        UiRect& r = *cells[size_t(i)];
        // Centre anchors make anchoredPosition an offset from the middle: with w = 900, cell 280
        // and gap 30, three columns sit at -310, 0 and 310.
        r.anchorMin = r.anchorMax = {0.5f, 0.5f};
        r.pivot = {0.5f, 0.5f};
        r.sizeDelta = cell;
        // Rows fill from the top; a short last row stays left-aligned under the others.
        r.anchoredPosition = {-w * 0.5f + cell.x * 0.5f + col * (cell.x + gap.x),
                              h * 0.5f - cell.y * 0.5f - row * (cell.y + gap.y)};
    }
}

}  // namespace ink
