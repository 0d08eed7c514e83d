// Follows an accepted path: the base follower copies the path into a queue when the
// path creator announces it and decides the character's state from what is left of
// the queue; subclasses say how a target is approached.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class LineRenderer;
}

namespace inkway {

class Character;
class PathCreator;

class PathMover : public ink::Component {
    INK_COMPONENT(PathMover, ink::Component)
public:
    static constexpr float kClosedStandSeconds = 0.4f;  // the step back from a shut toilet
    ink::Weak<ink::LineRenderer> lineRenderer;
    bool canMove = true;
    std::deque<ink::Vec3> pathPoints;

    void Awake() override;
    void Update() override;
    // Takes its paths (and the path line to hide) from this creator; Awake uses the
    // scene's, a map swapped in while the level runs hands over its own.
    void FollowPathsOf(PathCreator* creator);

    virtual void MoveToTarget(ink::Vec3 target) { (void)target; }
    virtual bool ShouldSetDestination() { return false; }
    // Moves the character to `target` facing `dir` over `time` seconds, holding the
    // walk meanwhile; `onDone` (may be empty) runs once it has arrived.
    virtual void MoveTo(ink::Vec3 target, ink::Vec3 dir, float time, std::function<void()> onDone) {
        (void)target; (void)dir; (void)time; (void)onDone;
    }

    // Decides the character's state from what is left of the path; runs every frame.
    void checkState();

protected:
    void SetPoints(const std::vector<ink::Vec3>& points);
    Character* character() const { return character_.get(); }

    ink::Weak<Character> character_;
};

}  // namespace inkway
