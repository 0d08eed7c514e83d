// Keeps an interface label over a spot of the level: the object with `tag` (the centre
// of its collider, raised by `height`), as the main camera shows it, `offset` canvas
// units away. The start pad's "START" word rides on the pad this way on every map.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class FollowWorldPoint : public ink::Component {
    INK_COMPONENT(FollowWorldPoint, ink::Component)
public:
    std::string tag = "StartPlace";
    float height = 0;
    ink::Vec2 offset{0, 0};

    static void Describe(auto& t) {
        t.field("tag", &FollowWorldPoint::tag);
        t.field("height", &FollowWorldPoint::height);
        t.field("offset", &FollowWorldPoint::offset);
    }

    void LateUpdate() override;

private:
    ink::Weak<ink::Object> target_;
};

}  // namespace inkway
