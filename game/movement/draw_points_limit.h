// The points-left bar: while a path can be drawn, how much ink the stroke may still
// take and keep the level's ink star. Going past the par only empties the bar; the
// stroke is drawn and taken as before.
#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class Image;
class ProgressBar;
class Text;
}  // namespace ink

namespace inkway {

class PathCreator;

class DrawPointsLimit : public ink::Component {
    INK_COMPONENT(DrawPointsLimit, ink::Component)
public:
    int32_t leftPoints = 0;
    ink::Weak<ink::ProgressBar> bar;
    // Shown while drawing is open on a level with a par; hidden otherwise. Optional:
    // without it the bar itself shows and hides.
    ink::Weak<ink::Object> view;
    // "INK 12" while within the par, `overParText` past it.
    ink::Weak<ink::Text> label;
    std::string inkText = "INK";
    std::string overParText = "OVER PAR";
    // The star the bar stands for: dimmed once the stroke is past the par.
    ink::Weak<ink::Image> star;

    static void Describe(auto& t) {
        t.field("leftPoints", &DrawPointsLimit::leftPoints);
        t.field("bar", &DrawPointsLimit::bar);
        t.field("view", &DrawPointsLimit::view);
        t.field("label", &DrawPointsLimit::label);
        t.field("inkText", &DrawPointsLimit::inkText);
        t.field("overParText", &DrawPointsLimit::overParText);
        t.field("star", &DrawPointsLimit::star);
    }

    void Update() override;
    void UpdateLimitPointsBar(int currentPoints, int maxPoints);

private:
    void Show(bool on);
    int shownInk_ = -1, shownPar_ = -1;
    // The par, looked up once per map.
    const PathCreator* parFor_ = nullptr;
    int par_ = -1;
};

}  // namespace inkway
