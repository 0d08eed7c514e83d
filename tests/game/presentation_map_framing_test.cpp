// The drawing view frames the whole floor of rooms of any shape on phones and tablets,
// clear of the in-game bars; a room's look colours its floor and walls; the menu view
// stands by the player point wherever the start is.
#include <gtest/gtest.h>

#include <memory>

#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/presentation/map_framing.h"
#include "game/ui/gui_manager.h"
#include "support/overlay_assets.h"

using namespace ink;
using namespace inkway;

namespace {

// A map of one room template, with its start where asked.
Json RoomMap(const std::string& room, Vec2 start) {
    // Takes x and z: the callers pass a Vec2 whose y holds the depth on the floor, and the height
    // stays 0.
    auto at = [](float x, float z) { return Json::array({x, 0, z}); };
    // The map element finds its player point by the path "Framed/PlayerPoint", so renaming the
    // root or that child breaks the link. The finish mirrors the start in x at a fixed z of 3.5: a
    // start at (-2.5, -7) puts it at (2.5, 3.5).
    return {{"object",
             {{"name", "Framed"},
              {"components", {{{"type", "MapElement"}, {"timeLimit", 12}, {"playerPoint", "Framed/PlayerPoint"}}}},
              {"children",
               {{{"name", "Room"}, {"template", "templates/rooms/" + room + ".json"},
                 {"components", {{{"type", "RoomLook"}, {"floor", "#ff0000"}, {"walls", "#0000ff"}}}}},
                {{"name", "StartPlace"}, {"template", "templates/start_place.json"}, {"position", at(start.x, start.y)}},
                {{"name", "PlayerPoint"}, {"position", at(start.x, start.y)}},
                {{"name", "PathCreator"}, {"template", "templates/path_creator.json"}, {"position", at(start.x + 3, start.y)}},
                {{"name", "FinishPlace"}, {"template", "templates/finish_place.json"}, {"position", at(-start.x, 3.5f)}}}}}}};
}

// Members are destroyed in reverse order, so the engine goes before the assets object it was
// started from.
struct Framing : ::testing::Test {
    test::OverlayAssets assets;
    std::unique_ptr<Engine> e;

    // Can be called repeatedly in one test. Each call overwrites the same map file and replaces
    // the engine, so pointers taken from the previous one must not be kept. `playing` goes into
    // the preloaded record, which has to be in place before the level scene loads.
    void Boot(const std::string& room, Vec2 start, int w, int h, bool playing, Engine::Insets safe = {}) {
        assets.Write("maps/map1.json", RoomMap(room, start).dump(1));
        app::Options o;
        o.assets = assets.root();
        o.headless = true;
        o.network = "reachable";
        o.dataDir = assets.root() + "/data";
        o.width = w, o.height = h;
        o.safeAreaSet = true;
        o.safeTop = safe.top, o.safeRight = safe.right, o.safeBottom = safe.bottom, o.safeLeft = safe.left;
        e = std::make_unique<Engine>(app::MakeEngineDef(o));
        e->log.SetEcho(false);
        app::SetUpEngine(*e, o);
        app::Script record;
        record.record = {{"CurrentLevel", 0}, {"isPlaying", playing}};
        app::Preload(*e, record);
        e->scenes().LoadSceneNow(kLevelScene);
        e->RunFrames(90);  // past the blend into the live view
    }
    MapElement& Map() { return *GameplayManager::CurrentMap(); }
    // A scene may hold framings of several modes, so this picks by mode and gives null when none
    // frames the floor.
    MapFraming* FindFraming() {
        for (auto* f : e->FindObjectsOfType<MapFraming>())
            if (f->frame == FramingMode::Floor) return f;
        return nullptr;
    }
};

}  // namespace

// Two opposite demands hold the camera in place: the corners must stay inside the free band, which
// stops it coming too close, and must nearly fill one direction, which stops it standing too far
// back.
TEST_F(Framing, EveryRoomShowsWholeBetweenTheBarsOnPhonesAndTablets) {
    struct Case { std::string room; Vec2 start; int w, h; Engine::Insets safe; };
    const Case cases[] = {
        {"long", {0, -7}, 540, 960, {}},
        {"ell", {-2.5f, -7}, 540, 960, {}},
        {"hall", {0, -0.3f}, 1080, 2400, {132, 0, 102, 0}},
        {"twin", {-2, -7}, 1536, 2048, {}},
        {"wing", {-2, -7.5f}, 1080, 2400, {}},
        {"ushape", {-3.2f, -7.5f}, 1536, 2048, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
        Boot(c.room, c.start, c.w, c.h, true, c.safe);
        Camera* cam = Camera::main(*e);
        ASSERT_NE(cam, nullptr);
        auto* framing = FindFraming();
        ASSERT_NE(framing, nullptr);
        float k = GuiManager::Instance()->GetComponent<Canvas>()->scaleFactor();
        // The free band in viewport height, 0 at the bottom and 1 at the top. Safe insets are
        // already in pixels, while the framing's own margins are in canvas units and need the
        // scale factor. With no margins, a 120 pixel bottom inset on a 2400 high screen gives lo =
        // 0.05.
        float lo = (c.safe.bottom + framing->bottom * k) / float(c.h), hi = 1 - (c.safe.top + framing->top * k) / float(c.h);
        std::vector<Vec3> corners;
        MapFraming::MapCorners(Map().object(), corners);
        ASSERT_FALSE(corners.empty());
        // Starts inverted so that the first corner replaces both; the check for an empty list
        // above keeps these values from reaching the comparisons.
        Vec2 least{1e9f, 1e9f}, most{-1e9f, -1e9f};
        for (const Vec3& p : corners) {
            Vec3 v = cam->WorldToViewportPoint(p);
            least = {std::min(least.x, v.x), std::min(least.y, v.y)};
            most = {std::max(most.x, v.x), std::max(most.y, v.y)};
        }
        EXPECT_GT(least.x, 0.0f);
        EXPECT_LT(most.x, 1.0f);
        EXPECT_GE(least.y, lo - 0.002f) << "above the bottom band";
        EXPECT_LE(most.y, hi + 0.002f) << "below the top bars";
        // One direction is enough, since a room's shape decides whether width or height runs out
        // first. A band from 0.05 to 0.95 asks for a height above 0.89, or else a width above 0.9.
        bool fills = most.x - least.x > 0.9f || most.y - least.y > hi - lo - 0.01f;
        EXPECT_TRUE(fills) << "as large as the screen allows: " << most.x - least.x << " by " << most.y - least.y;
    }
}

TEST_F(Framing, RoomLookColoursFloorAndWallsAndTheMenuViewStandsByTheStart) {
    Boot("ell", {-2.5f, -7}, 540, 960, false);
    Object* room = Map().transform().Find("Room") ? &Map().transform().Find("Room")->object() : nullptr;
    ASSERT_NE(room, nullptr);
    int floors = 0, walls = 0;
    for (auto* r : room->GetComponentsInChildren<MeshRenderer>()) {
        Color col = r->sharedMaterial()->color();
        // The layer alone tells floor from wall; the expected red and blue are the ones RoomMap
        // gives to RoomLook.
        bool ground = r->object().layer == e->NameToLayer("Ground");
        EXPECT_EQ(col, ground ? (Color{1, 0, 0, 1}) : (Color{0, 0, 1, 1})) << r->object().name;
        (ground ? floors : walls)++;
    }
    // The counts belong to the "ell" template and change with it. They also keep the loop from
    // passing when it finds no renderers.
    EXPECT_EQ(floors, 2);
    EXPECT_EQ(walls, 6);
    // The menu view's camera stands at its offset from the player point.
    Vec3 point = Map().playerPoint->transform().position();
    MapFraming* menu = nullptr;
    for (auto* f : e->FindObjectsOfType<MapFraming>())
        if (f->frame == FramingMode::PlayerPoint) menu = f;
    ASSERT_NE(menu, nullptr);
    Vec3 at = menu->transform().position();
    // Only x and z are compared; the camera's height is left unchecked.
    EXPECT_NEAR(at.x, point.x + menu->offset.x, 1e-4f);
    EXPECT_NEAR(at.z, point.z + menu->offset.z, 1e-4f);
}
