#include "game/movement/show_enemy_path.h"

#include "engine/render/line_renderer.h"
#include "game/elements/element_role.h"
#include "game/movement/enemy_paths.h"

namespace inkway {

INK_REGISTER(ShowEnemyPath)
INKWAY_NO_ROLE(ShowEnemyPath, "draws a patrol route")

void ShowEnemyPath::Awake() {
    lineRenderer = GetComponent<ink::LineRenderer>();
    for (const ink::Transform* c : transform().children()) points.push_back(c->position());
    if (ink::LineRenderer* line = lineRenderer.get()) {
        // Drawn in the route's own space: a map is moved into place after its parts are
        // created, and the line has to move with its waypoints.
        line->useWorldSpace = false;
        for (ink::Vec3& p : points) p = transform().InverseTransformPoint(p);
        line->SetPositionCount(int(points.size()));
        line->SetPositions(points);
        // A looping route's line closes back to its first waypoint.
        if (auto* route = GetComponent<EnemyPaths>(); route && route->loop) line->loop = true;
    }
}

}  // namespace inkway
