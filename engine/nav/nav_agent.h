// A navigation-mesh agent: walks its object along a path on the scene's NavMesh
// toward a destination, a little each frame.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace ink {

class NavAgent : public Component {
    INK_COMPONENT(NavAgent, Component)
public:
    float speed = 3.5f;           // metres per second
    float angularSpeed = 360;     // degrees per second when turning to face the way
    float stoppingDistance = 0;
    bool updateRotation = true;
    bool isStopped = false;

    static void Describe(auto& t) {
        t.field("speed", &NavAgent::speed);
        t.field("angularSpeed", &NavAgent::angularSpeed);
        t.field("stoppingDistance", &NavAgent::stoppingDistance);
        t.field("updateRotation", &NavAgent::updateRotation);
        t.field("isStopped", &NavAgent::isStopped);
    }
    std::string Validate() const override;

    // Plans a path from where the object stands; false when none starts.
    bool SetDestination(Vec3 target);
    void ResetPath() { corners_.clear(); next_ = 0; }
    bool hasPath() const { return next_ < corners_.size(); }
    // Along the path from the object to its end; 0 without a path.
    float remainingDistance() const;
    Vec3 destination() const { return destination_; }
    const std::vector<Vec3>& path() const { return corners_; }

    void Update() override;

private:
    std::vector<Vec3> corners_;
    size_t next_ = 0;
    Vec3 destination_;
};

}  // namespace ink
