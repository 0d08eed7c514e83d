// Places its virtual camera for the running map, whatever the room's shape. `Floor`
// frames every floor and wall of the map inside the screen's safe area, less the bands
// kept for the in-game bars (in the interface's canvas units, so they follow its
// scaling), keeping the camera's own rotation and lens; `PlayerPoint`
// stands it at `offset` from the map's player point, so the menu view looks at the
// character wherever the start is.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class MapElement;

enum class FramingMode { Floor, PlayerPoint };

}  // namespace inkway

INK_ENUM_NAMES(inkway::FramingMode, Floor, PlayerPoint);

namespace inkway {

class MapFraming : public ink::Component {
    INK_COMPONENT(MapFraming, ink::Component)
public:
    FramingMode frame = FramingMode::Floor;
    // Canvas units left clear inside the safe area: under the top bars, above the
    // bottom buttons, at either side.
    float top = 330;
    float bottom = 160;
    float sides = 30;
    ink::Vec3 offset{0, 3.4f, -6.6f};

    static void Describe(auto& t) {
        t.field("frame", &MapFraming::frame);
        t.field("top", &MapFraming::top);
        t.field("bottom", &MapFraming::bottom);
        t.field("sides", &MapFraming::sides);
        t.field("offset", &MapFraming::offset);
    }
    std::string Validate() const override;
    void LateUpdate() override;

    // The points framed for `map`: the corners of its solid floor and wall colliders.
    static void MapCorners(const ink::Object& map, std::vector<ink::Vec3>& out);

private:
    void Place(const MapElement& map);
    // Screen pixels per canvas unit of the interface (its canvas, else a 1080 wide one).
    float CanvasScale() const;

    ink::Weak<MapElement> framed_;
    ink::Vec2 screen_;
    ink::Engine::Insets safe_;
    std::vector<ink::Vec3> corners_;
};

}  // namespace inkway

