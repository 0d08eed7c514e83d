#include "game/movement/path_creator.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/level/level_stars.h"
#include "game/level/map_element.h"
#include "game/level/running_level.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/effect_manager.h"

namespace inkway {

INK_REGISTER(PathCreator)
INKWAY_NO_ROLE(PathCreator, "takes the stroke")

namespace {
constexpr float kMinSpacing = 0.5f;   // a new point must be further than this from the last
constexpr float kMaxJump = 9.0f;      // a frame's hit further than this is a stray jump
constexpr float kLift = 0.3f;         // points sit this far above the surface hit
constexpr int kStrokeCommitPoints = 5;  // more points than this switch to the in-game screen
constexpr float kBoundsSlack = 1e-3f;

// The screen flow's side of drawing.
bool InMainScreen() {
    ScreenRequests* screens = ScreenRequests::Current();
    return screens && screens->InMainScreen();
}
}  // namespace

// ---- PathCreatedEvent ---------------------------------------------------------

void PathCreatedEvent::Add(Fn fn, const ink::Living* owner) {
    listeners_.push_back({std::move(fn), owner, owner ? owner->life() : nullptr});
}

void PathCreatedEvent::Remove(const ink::Living* owner) {
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner == owner; });
}

void PathCreatedEvent::Invoke(const std::vector<ink::Vec3>& points) {
    std::erase_if(listeners_, [](const Listener& l) { return l.life && !l.life->alive; });
    // A listener may add or remove listeners; call the list as it was.
    auto current = listeners_;
    for (auto& l : current)
        if (!l.life || l.life->alive) l.fn(points);
}

// ---- PathCreator --------------------------------------------------------------

void PathCreator::Awake() {
    lineRenderer_ = GetComponent<ink::LineRenderer>();

    // The walls are the map's: everything under the object this creator hangs from.
    ink::Transform* parent = transform().parent();
    ink::Object& map = parent ? parent->object() : object();
    walls_.clear();
    for (auto* c : map.GetComponentsInChildren<ink::Collider>())
        if (c->object().CompareTag("Wall")) walls_.push_back(c);

    if (ignoreLayer.empty()) {
        mask_ = ink::PhysicsWorld::Of(engine()).defaultRaycastLayers();
    } else {
        mask_ = 0;
        for (auto& name : ignoreLayer) {
            int layer = engine().NameToLayer(name);
            if (layer < 0)
                engine().log.Warn("PathCreator on " + object().path() + ": ignoreLayer names unknown layer \"" + name + "\"");
            else
                mask_ |= 1u << layer;
        }
    }
}

void PathCreator::Start() {
    ink::Object* start = engine().FindWithTag("StartPlace");
    ink::Object* finish = engine().FindWithTag("FinishPlace");
    startCollider = start ? start->GetComponent<ink::Collider>() : nullptr;
    finishCollider = finish ? finish->GetComponent<ink::Collider>() : nullptr;
    if (!startCollider)
        engine().log.Error("PathCreator on " + object().path() + ": the map needs an active object tagged StartPlace with a collider");
    if (!finishCollider)
        engine().log.Error("PathCreator on " + object().path() + ": the map needs an active object tagged FinishPlace with a collider");
    points.push_back(transform().position());
}

void PathCreator::Update() {
    ScreenRequests* screens = ScreenRequests::Current();
    if (canCall && !InMainScreen() && !(screens && screens->levelPaused())) drawAPath();
    if (Character* c = RunningPlayer(engine()))
        c->gameState = isGameStarted_ ? GameState::Started : GameState::NotStart;
}

void PathCreator::OnApplicationPause(bool paused) {
    if (paused) CancelStroke();
}

void PathCreator::CancelStroke() {
    // Only a stroke the finger is drawing now; an accepted path walks on after the
    // pause, and a waiting creator has nothing to drop.
    if (!canCall || !stroking_) return;
    stroking_ = false;
    faultTold_ = false;
    canAddPoints_ = true;
    isGameStarted_ = false;
    points.clear();
    if (lineRenderer_) {
        lineRenderer_->SetPositionCount(0);
        lineRenderer_->SetSharedMaterial(pathMAT.ptr);
    }
    if (MapElement* map = RunningMap(engine())) map->BalloonMovement = true;
    // The hints button hides while a long stroke is drawn; the player gets it back.
    showHintButton();
}

void PathCreator::showHintButton() {
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->ShowHintButton(true);
}

void PathCreator::hideHintsButton() {
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->ShowHintButton(false);
}

void PathCreator::StrokeRejected(StrokeFault why) {
    if (ScreenRequests* screens = ScreenRequests::Current()) screens->ShowStrokeFault(why);
    if (EffectManager* fx = EffectManager::Instance()) fx->PlayRejectBuzz();
}

void PathCreator::Tell(StrokeFault why) {
    if (faultTold_) return;
    faultTold_ = true;
    StrokeRejected(why);
}

float PathCreator::DistanceToLastPoint(ink::Vec3 point) const {
    if (points.empty()) return std::numeric_limits<float>::infinity();
    return ink::Distance(point, points.back());
}

void PathCreator::FeedLine() {
    if (!lineRenderer_) return;
    lineRenderer_->SetPositionCount(int(points.size()));
    lineRenderer_->SetPositions(points);
}

void PathCreator::Collapse() {
    points.clear();
    points.push_back(transform().position());
    canAddPoints_ = false;
    collapsed_ = true;
}

bool PathCreator::PointerHit(ink::Vec3& point) {
    ink::Engine& e = engine();
    ink::Ray ray;
    if (!e.screenToRay || !e.screenToRay(e.input.position, ray)) return false;
    auto& world = ink::PhysicsWorld::Of(e);
    ink::RaycastHit hit;
    if (!world.Raycast(ray.origin, ray.direction, ink::PhysicsWorld::kInfinity, mask_, hit)) return false;
    point = hit.point;
    return true;
}

// Surface hits land on a box's face, where rounding decides inside or out; the tests
// allow this much either way.
static ink::Bounds Slack(ink::Bounds b) {
    b.extents = b.extents + ink::Vec3{kBoundsSlack, kBoundsSlack, kBoundsSlack};
    return b;
}

static bool Inside(const ink::Weak<ink::Collider>& c, ink::Vec3 p) {
    return c && Slack(c->bounds()).Contains(p);
}

// A brisk finger moves further between two frames than a wall is thick, so the line
// between the stroke's last point and this frame's hit must stay clear of it too.
static bool Crosses(const ink::Weak<ink::Collider>& c, const std::optional<ink::Vec3>& from, ink::Vec3 to) {
    return c && from && Slack(c->bounds()).IntersectsSegment(*from, to);
}

void PathCreator::drawAPath() {
    ink::Engine& e = engine();
    // Puts the shared look back after a frame tinted red by a wall.
    if (lineRenderer_) lineRenderer_->SetSharedMaterial(pathMAT.ptr);

    // A finger that lands on one of the screen's buttons that can be pressed presses it
    // and draws nothing until it lifts; a dimmed one is drawn through.
    if (e.input.pressed) {
        ink::UiSystem* ui = e.GetSystem<ink::UiSystem>();
        ink::Button* b = ui ? ui->pressed() : nullptr;
        onButton_ = b && b->IsInteractable();
    }
    if (onButton_) {
        if (!e.input.held) onButton_ = false;
        return;
    }
    if (e.input.pressed) {
        points.clear();
        stroking_ = true;
        faultTold_ = false;
        collapsed_ = false;
    }

    MapElement* map = RunningMap(e);
    if (e.input.held) {
        if (map) map->BalloonMovement = false;

        ink::Vec3 h;
        if (!PointerHit(h)) return;

        float d = DistanceToLastPoint(h);
        if (!points.empty() && d > kMaxJump) return;
        // Where the stroke was, back on the surface its points were lifted from.
        std::optional<ink::Vec3> from;
        if (canAddPoints_ && !points.empty()) from = points.back() - ink::Vec3{0, kLift, 0};
        if (d > kMinSpacing) {
            if (canAddPoints_) {
                points.push_back({h.x, h.y + kLift, h.z});
                FeedLine();
            }
        }

        if (int(points.size()) > kStrokeCommitPoints) {
            hideHintsButton();
            if (ScreenRequests* screens = ScreenRequests::Current()) screens->OnTapToFight();
        }

        ink::Vec3 first = points.empty() ? ink::Vec3::Zero() : points.front();
        if (!Inside(startCollider, first)) {
            if (canAddPoints_) Tell(StrokeFault::StartMissed);
            Collapse();
        }

        for (auto& wall : walls_) {
            if ((Inside(wall, h) || Crosses(wall, from, h)) && canAddPoints_) {
                // The line's own copy, so the material asset itself stays as authored.
                if (lineRenderer_) lineRenderer_->material()->SetColor(ink::Color{1, 0, 0, 1});
                Tell(StrokeFault::WallTouched);
                Collapse();
            }
        }

        // A stroke that failed on the way stays failed: the finish is never added to
        // the point it fell back to, or the character would walk from there straight
        // through whatever wall the finger touched.
        if (!collapsed_ && Inside(finishCollider, h)) {
            canAddPoints_ = false;
            ink::Vec3 fin = finishCollider->transform().position();
            for (auto& p : points)
                if (p == fin) return;
            points.push_back(fin);
            points.push_back(fin);
            FeedLine();
        }
    } else if (e.input.released) {
        if (map) map->BalloonMovement = true;
        bool stroked = stroking_;
        stroking_ = false;
        collapsed_ = false;

        ink::Vec3 first = points.empty() ? ink::Vec3::Zero() : points.front();
        ink::Vec3 last = points.empty() ? ink::Vec3::Zero() : points.back();
        if (Inside(startCollider, first) && Inside(finishCollider, last)) {
            canAddPoints_ = true;
            if (points.size() == 1) {
                points.clear();
                if (lineRenderer_) lineRenderer_->SetPositionCount(0);
                isGameStarted_ = false;
            } else {
                isGameStarted_ = true;
                acceptedInk_ = InkOf(points);
                OnNewPathCreated.Invoke(points);
                canCall = false;
                if (CameraManager* cam = CameraManager::Instance()) cam->changeCameraRun();
                if (map) map->EnemyMovement = true;
                EventManager::EnemyMovementEvent();
                InvokeRepeating("DecreaseTimeLimit", 1, 1);
            }
        } else {
            canAddPoints_ = true;
            points.clear();
            if (lineRenderer_) lineRenderer_->SetPositionCount(0);
            isGameStarted_ = false;
            // A stroke that went wrong on the way was told so then; one that simply
            // stopped short is told now. A release with no stroke (the tap that
            // opened this screen) says nothing and brings no hints button: that one
            // follows the drawing view.
            if (stroked) {
                showHintButton();
                Tell(StrokeFault::FinishMissed);
            }
        }
    }
}

void PathCreator::DecreaseTimeLimit() {
    MapElement* map = RunningMap(engine());
    Character* player = RunningPlayer(engine());
    bool won = player && player->playerState == PlayerState::Win;
    if (map && map->timeLimit > 0 && !won) {
        map->timeLimit -= 1;
        if (std::fmod(map->timeLimit, 2.0f) == 0.0f)
            if (EffectManager* fx = EffectManager::Instance())
                fx->spawnCutePoop(player ? player->transform().position() : transform().position());
        return;
    }
    CancelInvoke();
    if (player && !won) {
        player->playerState = PlayerState::Lose;
        player->ChangePlayerState();
    }
}

}  // namespace inkway
