#include "game/movement/path_mover.h"

#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"
#include "game/combat/character.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/level/running_level.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/finish_line.h"

namespace inkway {

INK_REGISTER(PathMover)

void PathMover::Awake() {
    if (ink::Object* line = engine().FindWithTag("PathCreator")) lineRenderer = line->GetComponent<ink::LineRenderer>();
    character_ = GetComponent<Character>();
    if (PathCreator* creator = engine().FindObjectOfType<PathCreator>())
        creator->OnNewPathCreated.Add([this](const std::vector<ink::Vec3>& p) { SetPoints(p); }, this);
    canMove = true;
}

// Clearing first keeps points from the previous map from being walked on the new one. A null
// creator therefore leaves an empty queue, with the line unchanged.
void PathMover::FollowPathsOf(PathCreator* creator) {
    pathPoints.clear();
    if (!creator) return;
    lineRenderer = creator->GetComponent<ink::LineRenderer>();
    creator->OnNewPathCreated.Add([this](const std::vector<ink::Vec3>& p) { SetPoints(p); }, this);
}

void PathMover::Update() {}

// Replaces whatever was queued instead of appending. The queue is a copy, so popping points leaves
// the creator's own list intact.
void PathMover::SetPoints(const std::vector<ink::Vec3>& points) {
    pathPoints = std::deque<ink::Vec3>(points.begin(), points.end());
}

void PathMover::checkState() {
    Character* c = character();
    if (!c) return;
    if (!pathPoints.empty()) {
        c->playerState = PlayerState::Run;
        c->ChangePlayerState();
        return;
    }
    if (c->currentHealth > 0 && c->gameState == GameState::Started && c->levelState == LevelState::NotPass) {
        // The path ran out before the finish line was crossed.
        c->playerState = PlayerState::Lose;
        c->ChangePlayerState();
        return;
    }
    if (c->currentHealth > 0 && c->gameState == GameState::NotStart) {
        c->playerState = PlayerState::Idle;
        c->ChangePlayerState();
        return;
    }
    MapElement* map = RunningMap(engine());
    bool win = c->gameState == GameState::Started && c->levelState == LevelState::Pass && map && map->isOpenToilet;
    if (lineRenderer) lineRenderer->object().SetActive(false);
    PlayerState end = win ? PlayerState::Win : PlayerState::Lose;
    // The decision is taken every frame; what it sets in motion (the step back from a
    // shut toilet) happens once, when the state changes to it.
    bool changed = c->playerState != end;
    c->playerState = end;
    c->ChangePlayerState();
    c->transform().SetRotation(ink::Quat::LookRotation(ink::Vec3::Back(), ink::Vec3::Up()));
    if (CameraManager* cam = CameraManager::Instance()) cam->faceCamera();
    if (!changed) return;
    // A stroke may end anywhere in the booth, inside the toilet's own model: whoever finds
    // it shut steps back to the booth's stand point, clear of the bowl, to lose there.
    if (!win && c->levelState == LevelState::Pass && map && !map->isOpenToilet) {
        FinishLine* finish = engine().FindObjectOfType<FinishLine>();
        if (ink::Object* stand = finish ? finish->closedStand.get() : nullptr) {
            ink::Vec3 to = stand->transform().position();
            to.y = c->transform().position().y;
            MoveTo(to, ink::Vec3::Back(), kClosedStandSeconds, nullptr);
        }
    }
}

}  // namespace inkway
