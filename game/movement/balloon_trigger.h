// An alarm balloon drifting along its route while the player is not drawing; touched
// by the character it pops and raises the alarm.
#pragma once
#include "engine/scene/component.h"
#include "game/movement/enemy_paths.h"

namespace ink {
class Rigidbody;
}

namespace inkway {

class BalloonTrigger : public ink::Component {
    INK_COMPONENT(BalloonTrigger, ink::Component)
public:
    ink::Weak<EnemyPaths> enemyPaths;
    ink::Weak<ink::Rigidbody> rigid;  // the body on its own object
    bool canMove = true;

private:
    float waitingTime = 0;

public:
    static void Describe(auto& t) {
        t.field("enemyPaths", &BalloonTrigger::enemyPaths);
        t.field("canMove", &BalloonTrigger::canMove);
    }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(ink::Collider& other) override;

    float waitingTimeLeft() const { return waitingTime; }
};

}  // namespace inkway
