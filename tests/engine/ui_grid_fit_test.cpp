// Grids of cells that shrink to fit, and layouts scaled down evenly for squarer screens.
#include <gtest/gtest.h>

#include "engine/scene/template.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scale_to_fit.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// The template name is a label for the parsed JSON. The engine owns the result, which is removed
// through Engine::Destroy.
Object* Build(Engine& e, const std::string& objectJson) {
    Template t{"test/grid.json", Json::parse(objectJson)};
    return BuildFromTemplate(e, t, nullptr, nullptr, nullptr);
}

// A 1080 x `height` canvas (scaled by width) holding a grid area of `area` units.
std::string GridCanvas(Vec2 area, int cells) {
    // Cells are named C0, C1 and so on, which CellRect relies on. The comma goes before each cell
    // but the first, so the array stays valid JSON for a count of zero too.
    std::string kids;
    for (int i = 0; i < cells; ++i)
        kids += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "components": [{"type": "UiRect"}]})";
    return R"({"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}],
      "children": [{"name": "Grid", "components": [{"type": "UiRect", "sizeDelta": [)" +
           std::to_string(area.x) + ", " + std::to_string(area.y) +
           R"(]}, {"type": "GridLayout", "columns": 3, "cellSize": [100, 100], "spacing": [20, 20]}],
        "children": [)" + kids + "]}]}";
}

Rect CellRect(Object* canvas, int i) {
    return canvas->transform().Find("Grid/C" + std::to_string(i))->object().GetComponent<UiRect>()->CanvasRect();
}

TEST(GridLayout, RowsFromTheTopCentredAndShrunkOnlyWhenTheyWouldNotFit) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    struct Case { Vec2 area; float scale; };
    // Five cells in three columns need 3 * 100 + 2 * 20 = 340 by 2 * 100 + 20 = 220 units. A width
    // of 200 gives 200 / 340, a height of 110 gives 110 / 220 = 0.5, and 600x600 has room, so the
    // scale stays at 1.
    for (Case c : {Case{{600, 600}, 1}, Case{{200, 600}, 200.0f / 340}, Case{{600, 110}, 0.5f}}) {
        SCOPED_TRACE(c.area.x);
        Object* canvas = Build(e, GridCanvas(c.area, 5));
        auto* grid = canvas->transform().Find("Grid")->object().GetComponent<GridLayout>();
        grid->Apply();
        EXPECT_NEAR(grid->FitScale(c.area, 5), c.scale, 1e-4);
        float cell = 100 * c.scale, gap = 20 * c.scale;
        float w = 3 * cell + 2 * gap, h = 2 * cell + gap;
        // The block is centred on (540, 960) with y pointing up. At scale 1 it starts at x 370 and
        // its top is at 1070, so C3, the first cell of the second row, has its top at 950. The
        // short last row starts at the left edge too.
        float left = 540 - w / 2, top = 960 + h / 2;
        for (int i = 0; i < 5; ++i) {
            Rect r = CellRect(canvas, i);
            EXPECT_NEAR(r.x, left + (i % 3) * (cell + gap), 0.01f) << i;
            EXPECT_NEAR(r.y + r.h, top - (i / 3) * (cell + gap), 0.01f) << i;
            EXPECT_NEAR(r.w, cell, 0.01f);
        }
        // The cases share one engine, so the old canvas is removed and a frame run before the next
        // is built.
        e.Destroy(canvas);
        e.Step();
    }
}

TEST(GridLayout, HiddenCellsLeaveNoGap) {
    Engine e(test::QuietDef());
    e.screenSize = {1080, 1920};
    Object* canvas = Build(e, GridCanvas({600, 600}, 4));
    canvas->transform().Find("Grid/C1")->object().SetActive(false);
    e.Step();  // laid out after the frame
    // With C1 hidden, C2 moves up to the second column, one cell and one gap (100 + 20) from C0. A
    // kept gap would put it at 240.
    EXPECT_NEAR(CellRect(canvas, 2).x, CellRect(canvas, 0).x + 120, 0.01f);
}

TEST(ScaleToFit, FillsTallScreensAndShrinksEvenlyOnSquarerOnes) {
    struct Case { Vec2 screen; float scale; Vec2 size; };
    // The 1536x2048 canvas is fitted by width, so it is 1080x1440 units. The minimum height of
    // 1920 needs a scale of 1440 / 1920 = 0.75, and the width grows to 1080 / 0.75 = 1440 to make
    // up for it.
    for (Case c : {Case{{1080, 2400}, 1, {1080, 2400}}, Case{{540, 960}, 1, {1080, 1920}},
                   Case{{1536, 2048}, 0.75f, {1440, 1920}}}) {
        SCOPED_TRACE(c.screen.y);
        Engine e(test::QuietDef());
        e.screenSize = c.screen;
        Object* canvas = Build(e, R"({"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}],
            "children": [{"name": "Frame", "components": [{"type": "ScaleToFit", "minSize": [1080, 1920]}]}]})");
        e.Step();
        Object& frame = canvas->transform().Find("Frame")->object();
        // The template lists no UiRect for Frame, so ScaleToFit is expected to bring one along.
        auto* r = frame.GetComponent<UiRect>();
        EXPECT_NEAR(frame.transform().localScale().x, c.scale, 1e-4);
        EXPECT_NEAR(r->size().x, c.size.x, 0.01f);
        EXPECT_NEAR(r->size().y, c.size.y, 0.01f);
        // Always exactly covers the canvas once scaled.
        Rect cr = r->CanvasRect();
        Vec2 canvasSize = canvas->GetComponent<Canvas>()->size();
        EXPECT_NEAR(cr.w, canvasSize.x, 0.01f);
        EXPECT_NEAR(cr.h, canvasSize.y, 0.01f);
    }
}

}  // namespace
