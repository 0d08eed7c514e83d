// Walks a guard (or another moving hazard) along its patrol route with its rigid body
// in the physics step, turning it towards its heading and pausing at each waypoint;
// also the fights' MoveTo slide, which holds the patrol until it is over.
#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/movement/enemy_paths.h"

namespace ink {
class Rigidbody;
}

namespace inkway {

class EnemyMover : public ink::Component {
    INK_COMPONENT(EnemyMover, ink::Component)
public:
    ink::Weak<EnemyPaths> enemyPaths;  // without one the mover only serves MoveTo

private:
    ink::Weak<ink::Rigidbody> rigid;

public:
    bool canMove = true;

private:
    float waitingTime = 0;

public:
    static void Describe(auto& t) {
        t.field("enemyPaths", &EnemyMover::enemyPaths);
        t.field("canMove", &EnemyMover::canMove);
    }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Faces `dir` at once and slides to `target` over `time` seconds, the patrol held
    // meanwhile; `callback` (may be empty) runs on arrival.
    void MoveTo(ink::Vec3 target, ink::Vec3 dir, float time, std::function<void()> callback);

    float waitingTimeLeft() const { return waitingTime; }
    ink::Rigidbody* body() const { return rigid.get(); }
    // Between waypoints, neither pausing nor held by a slide.
    bool travelling() const;
};

// One patrol step shared by the movers: the arrival test, else a move towards the
// current waypoint (turning the body when `turn`). Returns true on arrival.
bool PatrolStep(ink::Component& self, ink::Rigidbody* body, EnemyPaths& route, float& waitingTime, bool turn);

}  // namespace inkway
