// Turns the player's finger stroke into a path from the start area to the finish, and
// runs the level's time limit once the path has been accepted.
//
// Designer fields:
//   ignoreLayer  list of layer names the drawing ray may hit (e.g. ["Ground"]);
//                an empty list hits every layer but "Ignore Raycast".
//   pathMAT      the line's material (an asset path, a colour or an inline material).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/scene/weak.h"
#include "game/core/screen_requests.h"

namespace ink {
class Collider;
class LineRenderer;
}  // namespace ink

namespace inkway {

// Listeners for an accepted path. A listener added with an owner is skipped (and
// dropped) once its owner is destroyed, so a follower that dies first is never called.
class PathCreatedEvent {
public:
    using Fn = std::function<void(const std::vector<ink::Vec3>&)>;
    void Add(Fn fn, const ink::Living* owner = nullptr);
    void Remove(const ink::Living* owner);
    void Invoke(const std::vector<ink::Vec3>& points);
    size_t count() const { return listeners_.size(); }

private:
    struct Listener {
        Fn fn;
        const ink::Living* owner = nullptr;
        std::shared_ptr<ink::LifeToken> life;
    };
    std::vector<Listener> listeners_;
};

class PathCreator : public ink::Component {
    INK_COMPONENT(PathCreator, ink::Component)
public:
    std::vector<std::string> ignoreLayer;
    ink::MaterialRef pathMAT;
    std::vector<ink::Vec3> points;
    PathCreatedEvent OnNewPathCreated;
    bool canCall = true;
    ink::Weak<ink::Collider> startCollider;
    ink::Weak<ink::Collider> finishCollider;

    static void Describe(auto& t) {
        t.field("ignoreLayer", &PathCreator::ignoreLayer);
        t.field("pathMAT", &PathCreator::pathMAT);
        t.method("DecreaseTimeLimit", &PathCreator::DecreaseTimeLimit);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    // A stroke under way when the app loses focus is dropped, as if never begun.
    void OnApplicationPause(bool paused) override;
    void CancelStroke();

    // Read-only views for the state dump and tests.
    bool isGameStarted() const { return isGameStarted_; }
    bool canAddPoints() const { return canAddPoints_; }
    bool stroking() const { return stroking_; }
    // Ink of the accepted path, measured when it was accepted (elements that stop the
    // character clear `points` later); -1 before.
    int acceptedInk() const { return acceptedInk_; }
    uint32_t rayMask() const { return mask_; }
    const std::vector<ink::Weak<ink::Collider>>& walls() const { return walls_; }

protected:
    // Where the pointer's ray from the main camera meets the drawing surface (the
    // ignoreLayer layers); false when it meets nothing.
    virtual bool PointerHit(ink::Vec3& hit);
    // The in-game screen's hints button.
    virtual void showHintButton();
    virtual void hideHintsButton();
    // Tells the player why the stroke was not taken: a word on the in-game screen and a
    // short buzz. What the stroke does is decided before and apart from this.
    virtual void StrokeRejected(StrokeFault why);

private:
    float DistanceToLastPoint(ink::Vec3 point) const;
    void drawAPath();
    void DecreaseTimeLimit();
    void Collapse();
    void FeedLine();
    void Tell(StrokeFault why);

    ink::Weak<ink::LineRenderer> lineRenderer_;
    bool isGameStarted_ = false;
    bool canAddPoints_ = true;
    std::vector<ink::Weak<ink::Collider>> walls_;
    uint32_t mask_ = 0;
    bool stroking_ = false;   // the finger went down while drawing was open
    bool faultTold_ = false;  // this stroke's fault has been told
    bool collapsed_ = false;  // this stroke failed (start missed, wall touched): it never reaches the finish
    bool onButton_ = false;   // the finger went down on a button: a press, not a stroke
    int acceptedInk_ = -1;
};

}  // namespace inkway
