/*
 * Each frame finds the running map's path creator, compares its stroke's ink with the level's par,
 * and redraws the bar, label and star only when either number has changed.
 */
#include "game/movement/draw_points_limit.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/level_stars.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/level/running_level.h"

namespace inkway {

INK_REGISTER(DrawPointsLimit)

void DrawPointsLimit::UpdateLimitPointsBar(int currentPoints, int maxPoints) {
    // Goes negative past the par: 43 used of 40 leaves -3, which Update shows as `overParText` and
    // a dimmed star.
    leftPoints = maxPoints - currentPoints;
    if (bar) bar->SetValue(float(leftPoints), float(maxPoints));
    engine().log.Trace("Left points: " + std::to_string(leftPoints));
}

void DrawPointsLimit::Show(bool on) {
    ink::Object* o = view ? view.get() : bar ? &bar->object() : nullptr;
    if (o && o->activeSelf() != on) o->SetActive(on);
}

void DrawPointsLimit::Update() {
    MapElement* map = RunningMap(engine());
    PathCreator* pc = map ? map->pathCreator() : nullptr;
    // A new map brings another path creator, and that change is what triggers a fresh look-up of
    // the par.
    if (pc && pc != parFor_) {
        parFor_ = pc;
        par_ = RunningInkPar(engine());
    }
    int par = pc && pc->canCall ? par_ : -1;
    Show(par > 0);
    if (par <= 0) return;
    // The stroke in progress; between strokes the whole par is left.
    int ink = pc->stroking() ? InkOf(pc->points) : 0;
    // Both shown values start at -1, so the first frame with a par always gets through and fills
    // the display.
    if (ink == shownInk_ && par == shownPar_) return;
    shownInk_ = ink;
    shownPar_ = par;
    UpdateLimitPointsBar(ink, par);
    if (label) label->text = leftPoints >= 0 ? inkText + " " + std::to_string(leftPoints) : overParText;
    if (star) star->color.a = leftPoints >= 0 ? 1.0f : 0.3f;
}

}  // namespace inkway
