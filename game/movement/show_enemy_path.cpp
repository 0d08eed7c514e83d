#include "game/movement/show_enemy_path.h"

#include "engine/render/line_renderer.h"

namespace inkway {

INK_REGISTER(ShowEnemyPath)

void ShowEnemyPath::Awake() {
    lineRenderer = GetComponent<ink::LineRenderer>();
    for (const ink::Transform* c : transform().children()) points.push_back(c->position());
    if (ink::LineRenderer* line = lineRenderer.get()) {
        line->SetPositionCount(int(points.size()));
        line->SetPositions(points);
    }
}

}  // namespace inkway
