/*
 * Places the camera for the running map, either at an offset from the player point or so that the
 * whole floor fits between the interface bars. LateUpdate notices a new map, screen size or safe
 * area, gathers the floor's corners when the map is new, and calls Place. Place turns safe area
 * and bars into a viewport rectangle and asks FramePoints for a position, leaving the rotation
 * alone.
 */
#include "game/level/running_level.h"
#include "game/presentation/map_framing.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/canvas.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/core/screen_requests.h"

namespace inkway {

INK_REGISTER(MapFraming)

namespace {
// Nothing framed stands nearer the lens than this.
constexpr float kNearest = 1.0f;
}  // namespace

std::string MapFraming::Validate() const {
    // Written as a negation so that NaN is refused along with negative values.
    if (!(top >= 0)) return "top: must be 0 or more";
    if (!(bottom >= 0)) return "bottom: must be 0 or more";
    if (!(sides >= 0)) return "sides: must be 0 or more";
    return "";
}

void MapFraming::MapCorners(const ink::Object& map, std::vector<ink::Vec3>& out) {
    out.clear();
    ink::Engine& e = map.engine();
    int ground = e.NameToLayer("Ground"), wall = e.NameToLayer("Wall");
    for (ink::Collider* c : map.GetComponentsInChildren<ink::Collider>()) {
        // Triggers and disabled colliders block nothing, so they must not widen the framed area.
        if (c->isTrigger || !c->enabled()) continue;
        int layer = c->object().layer;
        if (layer != ground && layer != wall) continue;
        ink::Vec3 lo = c->bounds().min(), hi = c->bounds().max();
        // The three bits of k choose low or high on x, y and z: k = 5 gives hi.x, lo.y, hi.z.
        for (int k = 0; k < 8; ++k)
            out.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
    }
}

void MapFraming::LateUpdate() {
    MapElement* map = RunningMap(engine());
    if (!map) return;
    ink::Engine& e = engine();
    // Placing happens once per change, not every frame, so in PlayerPoint mode the camera does not
    // follow the point if it moves.
    if (map == framed_.get() && e.screenSize == screen_ && e.safeArea == safe_) return;
    if (map != framed_.get() && frame == FramingMode::Floor) MapCorners(map->object(), corners_);
    framed_ = map;
    screen_ = e.screenSize;
    safe_ = e.safeArea;
    Place(*map);
}

float MapFraming::CanvasScale() const {
    if (ScreenRequests* screens = ScreenRequests::Current())
        if (ink::Canvas* canvas = screens->canvas()) return canvas->scaleFactor();
    // With no canvas to ask, the scale comes from a 1080 wide layout: a 540 wide screen gives 0.5.
    // The lower limit of 1 keeps the scale above zero.
    return std::max(1.0f, engine().screenSize.x) / 1080;
}

void MapFraming::Place(const MapElement& map) {
    if (frame == FramingMode::PlayerPoint) {
        if (map.playerPoint) transform().SetPosition(map.playerPoint->transform().position() + offset);
        return;
    }
    auto* cam = GetComponent<ink::VirtualCamera>();
    if (!cam || corners_.empty()) return;
    ink::Engine& e = engine();
    float w = std::max(1.0f, e.screenSize.x), h = std::max(1.0f, e.screenSize.y);
    // The safe area in viewport units (origin bottom left), then the bars' bands.
    ink::Vec2 lo{safe_.left / w, safe_.bottom / h}, hi{1 - safe_.right / w, 1 - safe_.top / h};
    // The bands scale with the interface; on a screen too small for them the floor
    // keeps at least a third of the safe area.
    float k = CanvasScale();
    ink::Vec2 span = hi - lo;
    // Each side band takes at most a third of the safe width, which leaves the middle third or
    // more.
    float across = std::min(sides * k / w, span.x / 3), up = top * k / h, down = bottom * k / h;
    if (float room = span.y - up - down; room < span.y / 3) {
        // Shrinks both bands by the same share. With span 0.9, up 0.5 and down 0.3 the room is
        // 0.1, so cut is 0.2 / 0.8 = 0.25; the bands become 0.375 and 0.225 and leave 0.3, a
        // third.
        float cut = (span.y / 3 - room) / (up + down);
        up -= up * cut, down -= down * cut;
    }
    lo = lo + ink::Vec2{across, down};
    hi = hi - ink::Vec2{across, up};
    ink::Vec3 at = transform().position();
    // The camera moves only if a fitting position was found; otherwise it stays where it is.
    if (ink::FramePoints(corners_, transform().rotation(), cam->fieldOfView, w / h, lo, hi, kNearest, at))
        transform().SetPosition(at);
}

}  // namespace inkway
