// The level checker: small maps with one fault each must be refused with a message
// naming the map and the object or field; the sound map passes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/level_check.h"
#include "engine/core/json.h"
#include "support/overlay_assets.h"

using namespace ink;

namespace inkway {

// A new element whose author has not declared its role yet.
class UndeclaredGadget : public ink::Component {
    INK_COMPONENT(UndeclaredGadget, ink::Component)
};
// Registration is what lets a map name this type in its JSON, as the "element without a role" case
// does.
INK_REGISTER(UndeclaredGadget)

}  // namespace inkway

namespace {

// Holds one level on disk for the length of a test: the map, its reference stroke and its ink par,
// written side by side under names derived from the map's. Each test makes a new one, so a file
// left out on purpose cannot be supplied by an earlier case.
struct FixtureAssets {
    test::OverlayAssets files;
    // `par`: the ink par file beside the map; by default a loose par on the reference
    // stroke, none when null.
    app::LevelCheck Check(const Json& map, const Json& solution, const Json* par = nullptr) {
        files.Write("maps/fixture.json", map.dump(1));
        // A null stroke means no file is written at all, which is how the missing stroke is
        // tested.
        if (!solution.is_null()) files.Write("maps/fixture.solution.json", solution.dump());
        // A par of 1000 is meant to be out of the way, so that cases about the map are not also
        // refused for ink. It uses the same stroke as the solution, so a case that changes the
        // stroke changes the par's stroke with it.
        Json loose = {{"inkPar", 1000}, {"stroke", solution}};
        // A null pointer and a null JSON value differ here: the pointer asks for the loose par,
        // while a pointer to a null value means the par file is left out.
        if (!par) par = &loose;
        if (!par->is_null()) files.Write("maps/fixture.ink.json", par->dump());
        app::Options o;
        o.assets = files.root();
        return app::CheckLevel(o, "maps/fixture.json");
    }
};

using test::MapChild;
using test::SoundMap;
using test::StraightStroke;

// Returns a reference into the map, so adding, erasing or replacing children changes the map that
// is later written out.
Json& Children(Json& map) { return map["object"]["children"]; }

void Add(Json& map, Json child) { Children(map).push_back(std::move(child)); }

// The child is taken by value and its whole component list is replaced by a single entry. The
// innermost braces are key and value pairs, the next pair makes them one object and the outer pair
// a list of one.
Json WithId(Json child, const std::string& component, const std::string& field, int id) {
    child["components"] = {{{"type", component}, {field, id}}};
    return child;
}

struct Case {
    const char* name;
    std::function<void(Json& map, Json& solution)> edit;
    const char* expected;  // a failure must contain this; empty: the map passes
};

// Each entry starts from a fresh sound map and makes one change. Gates are tried from both sides:
// something that raises a signal nobody waits for, and something that waits for a signal nobody
// raises. The expected text is matched as a part of a failure, so it can stop before details such
// as times.
const Case kCases[] = {
    {"sound map", [](Json&, Json&) {}, ""},
    {"two starts",
     [](Json& m, Json&) { Add(m, MapChild("StartPlace2", "templates/start_place.json", {3, 0, -7})); },
     "maps/fixture.json: object \"Fixture/StartPlace2\": a second start area (tagged \"StartPlace\"; the first is "
     "\"Fixture/StartPlace\")"},
    {"no finish",
     [](Json& m, Json&) {
         // The size is read again on every pass, so the loop stays within the list after the erase
         // has shortened it.
         auto& c = Children(m);
         for (size_t i = 0; i < c.size(); ++i)
             if (c[i]["name"] == "FinishPlace") c.erase(c.begin() + std::ptrdiff_t(i));
     },
     "maps/fixture.json: no finish place (no object is tagged \"FinishPlace\")"},
    {"switch without a wall",
     [](Json& m, Json&) {
         Add(m, WithId(MapChild("Switch", "templates/laser_switch.json", {-3.5, 0, 0}), "LaserWallTrigger", "triggerID", 5));
     },
     "maps/fixture.json: object \"Fixture/Switch\": LaserWallTrigger.triggerID 5 opens nothing: nothing on the map "
     "waits for \"laser switch 5\""},
    {"laser wall without a switch",
     [](Json& m, Json&) {
         // Both halves of the pair are present, but switch 2 does not answer wall 3. The switch is
         // left without a partner too; this case looks only for the message about the wall.
         Add(m, WithId(MapChild("Switch", "templates/laser_switch.json", {-3.5, 0, 0}), "LaserWallTrigger", "triggerID", 2));
         Add(m, WithId(MapChild("Beams", "templates/laser_wall.json", {-3, 0, 4}), "LaserWall", "laserWallID", 3));
     },
     "maps/fixture.json: object \"Fixture/Beams\": LaserWall.laserWallID 3 never opens: nothing on the map raises "
     "\"laser switch 3\""},
    {"barrier wall without a door",
     [](Json& m, Json&) {
         Add(m, {{"name", "Pad"}, {"position", {-3, 0, 0}}, {"components", {{{"type", "OpenBarrierWall"}, {"triggerID", 4}}}}});
     },
     "maps/fixture.json: object \"Fixture/Pad\": OpenBarrierWall.triggerID 4 opens nothing: nothing on the map "
     "waits for \"dumbbell pad 4\""},
    {"door without a barrier wall",
     [](Json& m, Json&) {
         Add(m, {{"name", "Door"}, {"position", {-3, 0, 0}}, {"components", {{{"type", "ClosedDoor"}, {"closedDoorID", 6}}}}});
     },
     "maps/fixture.json: object \"Fixture/Door\": ClosedDoor.closedDoorID 6 never opens: nothing on the map raises "
     "\"dumbbell pad 6\""},
    {"checkpoint without a trigger",
     [](Json& m, Json&) {
         Add(m, {{"name", "Flag"}, {"position", {-3, 0, 0}}, {"components", {{{"type", "CheckPoint"}, {"chkPointID", 2}}}}});
     },
     "maps/fixture.json: object \"Fixture/Flag\": CheckPoint.chkPointID 2 never opens: nothing on the map raises "
     "\"checkpoint 2\""},
    {"toilet button without a toilet",
     [](Json& m, Json&) {
         // A bare finish place: the area without the booth and its toilet.
         for (auto& c : Children(m))
             if (c["name"] == "FinishPlace")
                 c = {{"name", "FinishPlace"}, {"tag", "FinishPlace"}, {"position", {0, 0, 7.2}},
                      {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2.5, 1.2, 2.5}}}}}};
         // The finish place was swapped first because its template brings the toilet that waits
         // for this button. The bare one keeps the tag, so the map still has a finish and only the
         // button is left without a partner.
         Add(m, MapChild("Button", "templates/toilet_button.json", {-3, 0, 0}));
     },
     "maps/fixture.json: object \"Fixture/Button\": ToiletButton opens nothing: nothing on the map waits for "
     "\"toilet button\""},
    {"element without a role",
     [](Json& m, Json&) {
         Add(m, {{"name", "Gadget"}, {"position", {-3, 0, 0}}, {"components", {{{"type", "UndeclaredGadget"}}}}});
     },
     "maps/fixture.json: object \"Fixture/Gadget\": UndeclaredGadget declares no role for the solver and the level "
     "checker"},
    {"paired gates pass",
     [](Json& m, Json&) {
         // The objects stand to the sides, since the map must also still be won by the straight
         // stroke. The beams keep the id from their template, which has to be 1 to match the
         // switch added before them.
         Add(m, MapChild("Gate", "templates/dumbbell_gate.json", {-3, 0, 4}));
         Add(m, MapChild("Check", "templates/checkpoint.json", {3, 0, 0}));
         Add(m, WithId(MapChild("Switch", "templates/laser_switch.json", {3.5, 0, 3}), "LaserWallTrigger", "triggerID", 1));
         Add(m, MapChild("Beams", "templates/laser_wall.json", {-3, 0, -2}));
     },
     ""},
    {"coin off the floor", [](Json& m, Json&) { Add(m, MapChild("Coin", "templates/gold_coin.json", {8, 0, 0})); },
     "maps/fixture.json: object \"Fixture/Coin\": stands outside the floor (at x 8, z -20)"},
    {"start in a cone",
     [](Json& m, Json&) {
         // Half a turn about the vertical axis makes the guard look back towards the start, which
         // puts the character in its cone before it moves.
         Json guard = MapChild("Guard", "templates/guard_melee.json", {0, 0, -4});
         guard["rotation"] = {0, 180, 0};
         Add(m, guard);
     },
     "maps/fixture.json: object \"Fixture/Guard\": the character starts inside this EnemyVision cone"},
    {"reference stroke into a laser wall",
     [](Json& m, Json&) {
         // The beams stand in the middle of the map, on the straight stroke. The expected message
         // names the solution file, because what is refused is the stroke's outcome and not the
         // wiring of the wall.
         Add(m, WithId(MapChild("Fence", "templates/laser_wall.json", {0, 0, 0}), "LaserWall", "laserWallID", 0));
     },
     "maps/fixture.solution.json: the reference stroke does not win: the character ends in Lose"},
    {"reference stroke not taken", [](Json&, Json& s) { s["stroke"] = {"start", {3, -20}}; },
     "maps/fixture.solution.json: the reference stroke does not win: the level has not ended after"},
    {"missing reference stroke", [](Json&, Json& s) { s = nullptr; },
     "maps/fixture.solution.json: no reference stroke"},
};

class LevelCheckCases : public ::testing::TestWithParam<Case> {};

TEST_P(LevelCheckCases, RefusesTheFaultByName) {
    const Case& c = GetParam();
    // Made anew for every case, so an edit never carries over into the next one.
    Json map = SoundMap(), solution = StraightStroke();
    c.edit(map, solution);
    FixtureAssets assets;
    app::LevelCheck r = assets.Check(map, solution);
    std::string all;
    for (auto& f : r.failures) all += f + "\n";
    // A case with no expected text must produce no failure at all, which is stricter than the
    // search below.
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(r.failures.empty()) << all;
        return;
    }
    // One matching failure is enough, because a single change can cause several messages, as the
    // mismatched switch and wall do.
    bool found = false;
    for (auto& f : r.failures) found = found || f.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected: " << c.expected << "\ngot:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Maps, LevelCheckCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "two starts" becomes "two_starts". The cast matters
                             // because std::isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The ink par must be beside the map, and the stroke it was measured on must win
// within it.
TEST(LevelCheck, TheInkParIsThereAndReachable) {
    Json map = SoundMap(), stroke = StraightStroke();
    struct ParCase { const char* what; Json par; const char* expected; };
    // The null in the first case becomes a null JSON value, so its address is passed and no par
    // file is written. The others write a par with one field wrong, absent or too small.
    for (const ParCase& c : {
             ParCase{"missing", nullptr, "maps/fixture.ink.json: no ink par beside the map"},
             ParCase{"no number", Json{{"inkPar", "lots"}, {"stroke", stroke}}, "maps/fixture.ink.json: field \"inkPar\""},
             ParCase{"no stroke", Json{{"inkPar", 30}}, "maps/fixture.ink.json: field \"stroke\""},
             ParCase{"too tight", Json{{"inkPar", 1}, {"stroke", stroke}},
                     "maps/fixture.ink.json: the par is out of reach: its stroke takes"},
         }) {
        FixtureAssets assets;
        app::LevelCheck r = assets.Check(map, stroke, &c.par);
        std::string all;
        for (auto& f : r.failures) all += f + "\n";
        // Exactly one failure is demanded: the map and the stroke are sound, so anything further
        // would be a follow-on message from the par.
        ASSERT_EQ(r.failures.size(), 1u) << c.what << ":\n" << all;
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << ":\n" << all;
        EXPECT_NE(all.find("build/tools/solver --ink-par maps/fixture.json"), std::string::npos) << "says how to remake it";
    }
}

// A bad field names the field, so the designer knows what to mend.
TEST(LevelCheck, ALoadErrorNamesTheField) {
    Json map = SoundMap();
    // Text where a number belongs, in the first component of the map's root object.
    map["object"]["components"][0]["timeLimit"] = "soon";
    FixtureAssets assets;
    app::LevelCheck r = assets.Check(map, StraightStroke());
    // A map that does not load gives this one message, with no further ones about starts, finishes
    // or gates.
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find("timeLimit"), std::string::npos) << r.failures[0];
}

}  // namespace

// Solution shapes: a stroke is its points along its length as fractions of the room, so
// one drawn in a long room and in a hall is one shape, however many points it was
// written with; strokes that go different ways are far apart.
TEST(LevelCheck, StrokeShapesAreMeasuredInTheRoom) {
    using V = std::vector<Vec3>;
    // The corners are x and z of the floor: the long room is 10 by 20, the hall 14 by 12.
    const Vec2 longLo{-5, -10}, longHi{5, 10}, hallLo{-7, -6}, hallHi{7, 6};
    // Up the left side, then across to the right: in the long room and in the hall.
    V leftThenAcross{{0, 0, -8}, {-4, 0, -8}, {-4, 0, 8}, {4, 0, 8}};
    // Each point has the same fractions as its partner above: x -4 gives (-4 + 5) / 10 = 0.1 and
    // -5.6 gives (-5.6 + 7) / 14 = 0.1. The legs are then 0.4, 0.8 and 0.8 long in both rooms. In
    // world units their proportions differ, so spacing the samples before scaling would pull the
    // two shapes apart.
    V sameInHall{{0, 0, -4.8f}, {-5.6f, 0, -4.8f}, {-5.6f, 0, 4.8f}, {5.6f, 0, 4.8f}};
    // The extra points lie on the same three legs, so they add no length and no turn.
    V morePoints{{0, 0, -8}, {-2, 0, -8}, {-4, 0, -8}, {-4, 0, 0}, {-4, 0, 8}, {0, 0, 8}, {4, 0, 8}};
    V rightThenAcross{{0, 0, -8}, {4, 0, -8}, {4, 0, 8}, {-4, 0, 8}};
    V straight{{0, 0, -8}, {0, 0, 8}};
    auto shape = [](const V& s, Vec2 lo, Vec2 hi) { return app::StrokeShape(s, lo, hi); };
    auto base = shape(leftThenAcross, longLo, longHi);
    // The number of samples is fixed whatever the stroke was written with, which lets two shapes
    // be compared point by point.
    ASSERT_EQ(base.size(), size_t(app::kShapePoints));
    // The stroke starts at x 0, z -8: (0 + 5) / 10 = 0.5 and (-8 + 10) / 20 = 0.1. It ends at x 4,
    // which is (4 + 5) / 10 = 0.9.
    EXPECT_NEAR(base.front().x, 0.5f, 1e-4f);
    EXPECT_NEAR(base.front().y, 0.1f, 1e-4f);
    EXPECT_NEAR(base.back().x, 0.9f, 1e-4f);
    struct Case {
        const char* name;
        std::vector<Vec2> other;
        float lo, hi;  // the distance from `base` lies in [lo, hi]
    } cases[] = {
        {"the same stroke in a hall", shape(sameInHall, hallLo, hallHi), 0, 1e-3f},
        {"written with more points", shape(morePoints, longLo, longHi), 0, 1e-3f},
        {"straight up the middle", shape(straight, longLo, longHi), 0.2f, 0.5f},
        {"up the right side instead", shape(rightThenAcross, longLo, longHi), 0.5f, 1.0f},
        {"no stroke", {}, 1e9f, std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty shape in the last case must come out at 1e9 or more, infinity included, so a
        // level without a stroke never counts as close to another.
        float d = app::ShapeDistance(base, c.other);
        EXPECT_GE(d, c.lo);
        EXPECT_LE(d, c.hi);
        // Exact equality is intended: swapping the two shapes must not change even the rounding.
        EXPECT_EQ(d, app::ShapeDistance(c.other, base));
    }

    // Only the pairs closer than the bar are reported, closest first.
    std::vector<app::LevelCheck> checks{{"a", {}, base},
                                        {"b", {}, shape(sameInHall, hallLo, hallHi)},
                                        {"c", {}, shape(straight, longLo, longHi)},
                                        {"d", {}, shape(morePoints, longLo, longHi)},
                                        {"e", {}, {}}};
    auto shared = app::SharedShapes(checks);
    // Five levels make ten pairs. Only a, b and d share a shape, which leaves three; c lies at
    // least 0.2 from a, and e has no stroke to compare.
    ASSERT_EQ(shared.size(), 3u);  // a-b, a-d, b-d
    for (auto& s : shared) {
        EXPECT_NE(s.a, "c");
        EXPECT_NE(s.b, "c");
        EXPECT_LT(s.distance, app::kSameShape);
    }
    EXPECT_LE(shared[0].distance, shared[2].distance);
}
