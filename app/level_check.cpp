#include "app/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "app/hint_arrows.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/content_error.h"
#include "engine/scene/template.h"
#include "game/combat/character.h"
#include "game/core/config.h"
#include "game/elements/element_role.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/level_stars.h"
#include "game/level/map_element.h"
#include "game/movement/enemy_paths.h"
#include "game/script_hooks.h"
#include "game/vision/field_of_view_player.h"

namespace ink::app {

namespace {

constexpr const char* kConfig = "config/asset_manager.json";
// Frames the map stands still before the start is looked at: the cones are drawn and
// the physics has every collider where the map put it.
constexpr int kSettleFrames = 3;
// Frames between the scene's first frame and the reference stroke (as in the demo).
constexpr int kLeadFrames = 10;
// Game seconds a reference stroke may take to end the level.
constexpr float kPlaySeconds = 60;
// A wall may stand this far beyond the floor's edge and still count as bordering it.
constexpr float kEdgeSlack = 0.05f;

// "Map12/Guard" for an object of the spawned map (the spawner's path left off).
std::string PathInMap(const Object& o, const Object& mapRoot) {
    // The path also names the objects above the map, so the parent's path and a slash are cut off
    // the front: with the map under "Level/Spawner", "Level/Spawner/Map12/Guard" becomes
    // "Map12/Guard". A map without a parent, or an object outside that parent, keeps its full
    // path.
    std::string path = o.path();
    const Transform* parent = mapRoot.transform().parent();
    if (!parent) return path;
    std::string prefix = parent->object().path() + "/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

// A floor collider seen from above: its bounds on x and z, with the height dropped. Edges count as
// inside. A turned collider is represented by the upright rectangle around it.
struct Footprint {
    float x0, z0, x1, z1;
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    // Two rectangles overlap when they overlap on both axes; the slack widens the floor on all
    // four sides. With x1 = 5 and a slack of 0.05, a wall starting at x 5.04 still touches and one
    // starting at 5.1 does not.
    bool Touches(const Bounds& b, float slack) const {
        return b.min().x <= x1 + slack && b.max().x >= x0 - slack && b.min().z <= z1 + slack && b.max().z >= z0 - slack;
    }
};

// A negative layer number matches no object, so a layer lookup that gives one finds nothing.
bool OnLayer(const Object& o, int layer) { return layer >= 0 && o.layer == layer; }

// The object or one of its ancestors below the map root is a wall.
bool PartOfWall(const Object& o, const Object& mapRoot, int wallLayer) {
    // The climb stops before the map root is tested. A root tagged "Wall" would otherwise turn
    // everything in the map into a wall and loosen the floor check for it.
    for (const Transform* t = &o.transform(); t && &t->object() != &mapRoot; t = t->parent())
        if (t->object().CompareTag("Wall") || OnLayer(t->object(), wallLayer)) return true;
    return false;
}

class Checker {
public:
    Checker(Engine& e, const std::string& map, std::vector<std::string>& out) : e_(e), map_(map), out_(out) {}

    // Needs no root, so it also serves for maps that never loaded.
    void Fail(const std::string& what) { out_.push_back(map_ + ": " + what); }
    void Fail(const Object& o, const std::string& what) {
        out_.push_back(map_ + ": object \"" + PathInMap(o, *root_) + "\": " + what);
    }

    // What can be seen in the map as spawned, before anything moves.
    void Static(Object& root) {
        // Set before the checks below, since they search from root_ and build their messages with
        // it.
        root_ = &root;
        Areas("StartPlace", "start area");
        Areas("FinishPlace", "finish place");
        Pairs();
        Floor();
    }

    // Whether the character, standing where the map puts it, is in a watcher's sight.
    void StartInSight(inkway::Character& player) {
        auto& physics = PhysicsWorld::Of(e_);
        // Watchers that are switched off are passed over, and so are those belonging to a
        // Character. Each remaining watcher that sees the player gives a failure of its own.
        for (inkway::FieldOfViewPlayer* f : root_->GetComponentsInChildren<inkway::FieldOfViewPlayer>()) {
            if (!f->enabled() || f->object().GetComponentInParent<inkway::Character>()) continue;
            // Seen already (the watcher has reacted and caught the character), or in
            // sight now.
            bool seen = f->Tracks(player.object());
            // Search reports the colliders it finds in the cone; each one is traced up to its
            // Character and compared by address, so a collider on a part of the player counts as
            // the player. The callback can only raise `seen`, never clear what Tracks answered.
            f->cone().Search(physics, f->transform(), f->settings(), [&](Collider& c) {
                if (c.object().GetComponentInParent<inkway::Character>() == &player) seen = true;
            });
            if (seen)
                Fail(f->object(), std::string("the character starts inside this ") + f->typeName() +
                                      " cone (viewRadius " + Num(f->viewRadius) + ", viewAngle " + Num(f->viewAngle) +
                                      ")");
        }
    }

    bool OneStartOneFinish() const { return areasOk_; }

private:
    // Short form for messages: 2.5 prints as "2.5", where std::to_string would give "2.500000".
    static std::string Num(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", double(v));
        return b;
    }

    // Demands exactly one object with the tag. None gives one failure, three give two, and either
    // case clears areasOk_, which later keeps the reference stroke from being played.
    void Areas(const char* tag, const char* what) {
        std::vector<Object*> found;
        // A std::function because the lambda calls itself. Parents are visited before their
        // children, so found[0], the one later duplicates are compared with, is the first in
        // hierarchy order.
        std::function<void(Object&)> walk = [&](Object& o) {
            if (o.CompareTag(tag)) found.push_back(&o);
            for (Transform* c : o.transform().children()) walk(c->object());
        };
        walk(*root_);
        if (found.empty()) {
            Fail(std::string("no ") + what + " (no object is tagged \"" + tag + "\")");
            areasOk_ = false;
        }
        for (size_t i = 1; i < found.size(); ++i) {
            Fail(*found[i], std::string("a second ") + what + " (tagged \"" + tag + "\"; the first is \"" +
                                PathInMap(*found[0], *root_) + "\")");
            areasOk_ = false;
        }
    }

    // Every element says what it is; one that declares nothing is a map the tools
    // cannot judge. A switch that raises a flag nothing waits for opens nothing; a gate
    // whose flags nothing raises never opens.
    void Pairs() {
        for (auto& u : inkway::UndeclaredElements(*root_))
            Fail(*u.object, u.type + " declares no role for the solver and the level checker (INKWAY_ROLE or "
                                     "INKWAY_NO_ROLE beside its INK_REGISTER)");
        struct Seen {
            const Object* object;
            inkway::ElementRole role;
        };
        std::vector<Seen> roles;
        std::function<void(const Object&)> walk = [&](const Object& o) {
            for (auto& c : o.components())
                if (inkway::RoleFn fn = inkway::RolesOf(&c->typeInfo()))
                    for (auto& r : fn(*c)) roles.push_back({&o, r});
            for (Transform* c : o.transform().children()) walk(c->object());
        };
        walk(*root_);
        using Kind = inkway::ElementRole::Kind;
        std::set<std::string> raised, awaited;
        for (auto& s : roles) {
            if (!s.role.raises.empty()) raised.insert(s.role.raises);
            for (auto& f : s.role.offBy) awaited.insert(f);
            if (!s.role.needs.empty()) awaited.insert(s.role.needs);
        }
        for (auto& s : roles) {
            if (s.role.field.empty()) continue;
            if (s.role.kind == Kind::Switch && !awaited.count(s.role.raises))
                Fail(*s.object, s.role.field + " opens nothing: nothing on the map waits for \"" + s.role.raises + "\"");
            if (s.role.kind == Kind::Gate && !s.role.offBy.empty()) {
                bool opens = false;
                for (auto& f : s.role.offBy) opens = opens || raised.count(f);
                if (!opens)
                    Fail(*s.object, s.role.field + " never opens: nothing on the map raises \"" + s.role.offBy[0] + "\"");
            }
        }
    }

    void Floor() {
        int ground = e_.NameToLayer("Ground");
        int wall = e_.NameToLayer("Wall");
        // The floor is the union of these rectangles. They are collected in a first pass because
        // the second pass has to compare each object with the complete floor.
        std::vector<Footprint> floor;
        std::set<const Object*> floorObjects;
        for (Collider* c : root_->GetComponentsInChildren<Collider>(true)) {
            // Triggers on the ground layer are not solid, so they do not count as floor.
            if (c->isTrigger || !OnLayer(c->object(), ground)) continue;
            Bounds b = c->bounds();
            floor.push_back({b.min().x, b.min().z, b.max().x, b.max().z});
            floorObjects.insert(&c->object());
        }
        // Without this return, everything in the map would be reported as standing outside the
        // floor and bury the one failure that matters.
        if (floor.empty()) {
            Fail("no floor (no solid collider on the layer \"Ground\")");
            return;
        }
        // True when the point lies over at least one floor piece, so a floor put together from
        // several tiles works like a single one.
        auto over = [&](float x, float z) {
            for (auto& f : floor)
                if (f.Contains(x, z)) return true;
            return false;
        };
        auto touches = [&](const Bounds& b) {
            for (auto& f : floor)
                if (f.Touches(b, kEdgeSlack)) return true;
            return false;
        };
        // Objects already reported. One with several colliders is named once, at its first
        // collider that is out of place.
        std::set<const Object*> told;
        for (Collider* c : root_->GetComponentsInChildren<Collider>(true)) {
            const Object& o = c->object();
            if (floorObjects.count(&o) || told.count(&o)) continue;
            Bounds b = c->bounds();
            // Walls may frame the floor from just outside; anything else stands on it.
            bool ok = PartOfWall(o, *root_, wall) ? touches(b) : over(b.center.x, b.center.z);
            if (!ok) {
                told.insert(&o);
                Fail(o, "stands outside the floor (at x " + Num(b.center.x) + ", z " + Num(b.center.z) + ")");
            }
        }
        // Waypoints are the direct children of a route and are tested by position, since they need
        // no collider and the loop above may not have met them.
        for (auto* route : root_->GetComponentsInChildren<inkway::EnemyPaths>(true))
            for (Transform* p : route->transform().children()) {
                Vec3 w = p->position();
                if (!over(w.x, w.z))
                    Fail(p->object(), "patrol waypoint outside the floor (at x " + Num(w.x) + ", z " + Num(w.z) + ")");
            }
        // Looked up on the root itself. A map without a playerPoint is not failed for it here.
        if (auto* m = root_->GetComponent<inkway::MapElement>(); m && m->playerPoint) {
            Vec3 w = m->playerPoint->transform().position();
            if (!over(w.x, w.z))
                Fail(*m->playerPoint, "MapElement.playerPoint is outside the floor (at x " + Num(w.x) + ", z " +
                                          Num(w.z) + ")");
        }
    }

    Engine& e_;
    std::string map_;
    // Belongs to the caller and has to outlive the checker; in CheckLevel it is the failures list
    // of the result.
    std::vector<std::string>& out_;
    Object* root_ = nullptr;
    // Starts true and is only ever cleared, so it means something only once Static has run.
    bool areasOk_ = true;
};

// The ink par beside the map is there, and a stroke reaches it: the one it was measured
// on wins within the par, played on the map alone in a fresh engine, as the solver
// played it (nothing left over from an earlier play, such as pooled shots, changes it).
void CheckInkPar(const Options& base, const std::string& map, std::vector<std::string>& out) {
    ScratchRun scratch(base, "levelcheck");
    const Options& run = scratch.options();
    Engine e(MakeEngineDef(run));
    e.log.SetEcho(false);
    try {
        SetUpEngine(e, run);
    } catch (const std::exception& ex) {
        out.push_back(map + ": does not load for the ink par check: " + ex.what());
        return;
    }
    std::string file = inkway::InkParPath(map);
    std::string remake = " (remake it: build/tools/solver --ink-par " + map + ")";
    int par = 0;
    Json stroke;
    if (!e.assets.Exists(file)) {
        out.push_back(file + ": no ink par beside the map" + remake);
        return;
    }
    try {
        par = e.assets.Load<inkway::InkPar>(file)->inkPar;
        stroke = ParseJson(e.assets.ReadText(file)).value("stroke", Json());
    } catch (const std::exception& ex) {
        out.push_back(std::string(ex.what()) + remake);
        return;
    }
    if (!stroke.is_object() || !stroke.contains("stroke")) {
        out.push_back(file + ": field \"stroke\": the stroke the par was measured on is missing" + remake);
        return;
    }
    try {
        // The map at its own place in the play order, as the solver measured it (a map
        // not listed comes after the listed ones).
        auto config = e.assets.Load<inkway::AssetManager>(kConfig);
        int index = -1;
        for (size_t i = 0; i < config->levels.size(); ++i)
            if (config->levels[i].path == map) index = int(i);
        if (index < 0) {
            AssetRef<Template> ref;
            ref.path = map;
            ref.ptr = e.assets.Load<Template>(map);
            config->levels.push_back(ref);
            index = int(config->levels.size()) - 1;
        }
        Script s;
        s.record = {{"CurrentLevel", index}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
        Preload(e, s);
        e.scenes().LoadSceneNow(inkway::kLevelScene);
        e.Step();
        Script play;
        // A stroke timed from the load waits for its moment itself; one that is not
        // begins as the reference strokes do.
        play.steps = stroke.contains("release") ? Json::array({stroke}) : Json::array({Json{{"frames", kLeadFrames}}, stroke});
        ScriptRunner runner(e, play);
        if (!runner.Run()) {
            out.push_back(file + ": its stroke did not play: " + runner.error() + remake);
            return;
        }
        int limit = int(kPlaySeconds / e.def().fixedFrameStep);
        for (int i = 0; i < limit && !inkway::Condition(e, "over").value_or(false); ++i) e.Step();
        Json d = inkway::DumpState(e);
        std::string state = d["character"].is_object() ? d["character"]["playerState"].get<std::string>() : "?";
        int ink = d["map"].is_object() && d["map"]["stroke"].is_object() ? d["map"]["stroke"].value("acceptedInk", -1) : -1;
        if (state != "Win")
            out.push_back(file + ": the par is out of reach: its stroke no longer wins (the character ends " + state +
                          ")" + remake);
        else if (ink > par)
            out.push_back(file + ": the par is out of reach: its stroke takes " + std::to_string(ink) +
                          " points of ink, over the par of " + std::to_string(par) + remake);
    } catch (const std::exception& ex) {
        out.push_back(file + ": its stroke did not play: " + ex.what() + remake);
    }
}

}  // namespace

ScratchRun::ScratchRun(const Options& base, const std::string& tool) : options_(base) {
    std::random_device rd;
    options_.headless = true;
    options_.network = "reachable";  // a check never waits on a probe
    options_.dataDir =
        (std::filesystem::temp_directory_path() / ("inkway-" + tool + "-" + std::to_string(rd()))).string();
    std::filesystem::remove_all(options_.dataDir);
}

ScratchRun::~ScratchRun() {
    std::error_code ec;
    std::filesystem::remove_all(options_.dataDir, ec);
}

// The engine is built just for its asset reader, and no scene is loaded. A configuration without
// "levels" gives an empty list; one that cannot be read or parsed throws to the caller.
std::vector<std::string> ShippedLevels(const Options& base) {
    Engine probe(MakeEngineDef(base));
    probe.log.SetEcho(false);
    Json am = ParseJson(probe.assets.ReadText(kConfig));
    std::vector<std::string> out;
    for (auto& l : am.value("levels", Json::array())) out.push_back(l.get<std::string>());
    return out;
}

namespace {
LevelCheck CheckMap(const Options& base, const std::string& map, const StrokeTiming& timing) {
    LevelCheck result;
    result.map = map;
    auto& out = result.failures;
    std::string solution = map.size() > 5 ? map.substr(0, map.size() - 5) + ".solution.json" : map;

    ScratchRun scratch(base, "levelcheck");
    const Options& run = scratch.options();

    Engine e(MakeEngineDef(run));
    e.log.SetEcho(false);
    Checker check(e, map, out);
    bool hintsRequired = false;
    try {
        SetUpEngine(e, run);
        // The level scene spawns levels[CurrentLevel]: put this map first in the
        // configuration the data store is about to read.
        auto config = e.assets.Load<inkway::AssetManager>(kConfig);
        // Every level after the first shows the way with hint arrows.
        for (size_t i = 1; i < config->levels.size(); ++i) hintsRequired |= config->levels[i].path == map;
        AssetRef<Template> ref;
        ref.path = map;
        ref.ptr = e.assets.Load<Template>(map);
        config->levels = {ref};
    } catch (const std::exception& ex) {
        check.Fail(std::string("does not load: ") + ex.what());
        return result;
    }
    Script s;
    s.record = {{"CurrentLevel", 0}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
    inkway::MapElement* spawned = nullptr;
    try {
        Preload(e, s);
        e.scenes().LoadSceneNow(inkway::kLevelScene);
        e.Step();
        spawned = inkway::GameplayManager::CurrentMap();
    } catch (const std::exception& ex) {
        check.Fail(std::string("does not load: ") + ex.what());
        return result;
    }
    if (!spawned) {
        check.Fail("does not load: the level scene spawned no map (is MapElement on the map's root?)");
        return result;
    }
    check.Static(spawned->object());
    for (int i = 0; i < kSettleFrames; ++i) e.Step();
    if (inkway::Character* player = inkway::GameplayManager::CurrentPlayer()) check.StartInSight(*player);
    else check.Fail("the level scene spawned no player character");

    // The reference stroke, played as a scripted run plays it.
    if (!check.OneStartOneFinish()) return result;
    Json stroke;
    try {
        stroke = ParseJson(e.assets.ReadText(solution));
    } catch (const std::exception& ex) {
        out.push_back(solution + ": no reference stroke: " + ex.what());
        return result;
    }
    if (!stroke.is_object() || !stroke.contains("stroke")) {
        out.push_back(solution + ": a reference stroke is {\"stroke\": [points], \"step\": units}");
        return result;
    }
    {
        // The room: what the map's colliders span.
        std::vector<Vec3> polyline;
        std::string why;
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (auto* c : spawned->object().GetComponentsInChildren<Collider>()) {
            if (c->isTrigger) continue;
            Bounds b = c->bounds();
            lo = {std::min(lo.x, b.min().x), std::min(lo.y, b.min().z)};
            hi = {std::max(hi.x, b.max().x), std::max(hi.y, b.max().z)};
        }
        if (hi.x > lo.x && StrokePolyline(e, stroke, polyline, why)) result.shape = StrokeShape(polyline, lo, hi);
    }
    if (hintsRequired) {
        // The arrows follow the stroke played below, so they lie along a stroke that wins.
        std::vector<Vec3> polyline;
        std::string why;
        Object* hints = FindHints(spawned->object());
        if (!StrokePolyline(e, stroke, polyline, why)) out.push_back(solution + ": " + why);
        else if (!hints) check.Fail("no hint arrows (no object is tagged \"Hints\"); lay them with build/tools/hints " + map);
        else
            for (auto& f : CheckHintArrows(*hints, polyline, [&](const Object& o) { return PathInMap(o, spawned->object()); }))
                check.Fail(f + "; lay them again with build/tools/hints " + map);
    }
    Script play;
    // The same frames before the stroke as the demo gives it: the guards stand where
    // the stroke was written against. A timed check lifts it when it is asked to.
    std::string when;
    if (timing.pace > 0) {
        stroke.erase("step");
        stroke["pace"] = timing.pace;
    }
    if (timing.release >= 0) {
        std::vector<Vec3> world;
        std::string err;
        if (!stroke["stroke"].is_array() || !ResolveStroke(e, stroke["stroke"], world, err)) {
            out.push_back(solution + ": the reference stroke did not play: " + (err.empty() ? "no list of points" : err));
            return result;
        }
        const double dt = e.def().fixedFrameStep;
        double now = inkway::SecondsSinceLoad(e).value_or(0);
        double earliest = now + double(StrokeFrames(world, StrokeStep(stroke, float(dt)))) * dt;
        double at = std::max(timing.release, earliest);
        stroke["release"] = at;
        char b[120];
        std::snprintf(b, sizeof b, " (lifted %.2f s after the load%s)", at, at > timing.release ? ", as soon as it was drawn" : "");
        when = b;
        play.steps = Json::array({stroke});
    } else {
        play.steps = Json::array({Json{{"frames", kLeadFrames - kSettleFrames}}, stroke});
    }
    try {
        ScriptRunner runner(e, play);
        if (!runner.Run()) {
            out.push_back(solution + ": the reference stroke did not play: " + runner.error());
            return result;
        }
        int limit = int(kPlaySeconds / e.def().fixedFrameStep);
        for (int i = 0; i < limit && !inkway::Condition(e, "over").value_or(false); ++i) e.Step();
        Json d = inkway::DumpState(e);
        std::string state = d["character"].is_object() ? d["character"]["playerState"].get<std::string>() : "?";
        char t[32];
        std::snprintf(t, sizeof t, "%.1f", d["time"].get<double>());
        if (!inkway::Condition(e, "over").value_or(false))
            out.push_back(solution + ": the reference stroke does not win: the level has not ended after " + t +
                          " s (the character is " + state +
                          "; a stroke is taken only from the start area to the finish place)" + when);
        else if (state != "Win")
            out.push_back(solution + ": the reference stroke does not win: the character ends in " + state +
                          " after " + t + " s" + when);
    } catch (const std::exception& ex) {
        out.push_back(solution + ": the reference stroke did not play: " + ex.what());
    }
    return result;
}
}  // namespace

std::vector<Vec2> StrokeShape(const std::vector<Vec3>& stroke, Vec2 roomMin, Vec2 roomMax) {
    if (stroke.empty()) return {};
    // In the room's fractions first, then evenly along the length there: a stroke keeps
    // its shape in a room twice as long.
    float w = std::max(1e-3f, roomMax.x - roomMin.x), d = std::max(1e-3f, roomMax.y - roomMin.y);
    std::vector<Vec2> in;
    for (auto& p : stroke) in.push_back({(p.x - roomMin.x) / w, (p.z - roomMin.y) / d});
    std::vector<float> along{0};
    for (size_t i = 1; i < in.size(); ++i) along.push_back(along.back() + std::hypot(in[i].x - in[i - 1].x, in[i].y - in[i - 1].y));
    std::vector<Vec2> out;
    size_t leg = 1;
    for (int k = 0; k < kShapePoints; ++k) {
        float at = along.back() * float(k) / float(kShapePoints - 1);
        while (leg + 1 < in.size() && along[leg] < at) ++leg;
        Vec2 p = in.front();
        if (in.size() > 1) {
            float span = along[leg] - along[leg - 1];
            float u = span > 0 ? std::clamp((at - along[leg - 1]) / span, 0.0f, 1.0f) : 1.0f;
            p = {in[leg - 1].x + (in[leg].x - in[leg - 1].x) * u, in[leg - 1].y + (in[leg].y - in[leg - 1].y) * u};
        }
        out.push_back(p);
    }
    return out;
}

float ShapeDistance(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.empty() || a.size() != b.size()) return std::numeric_limits<float>::infinity();
    float sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::hypot(a[i].x - b[i].x, a[i].y - b[i].y);
    return sum / float(a.size());
}

std::vector<SharedShape> SharedShapes(const std::vector<LevelCheck>& checks, float within) {
    std::vector<SharedShape> out;
    for (size_t i = 0; i < checks.size(); ++i)
        for (size_t j = i + 1; j < checks.size(); ++j) {
            float d = ShapeDistance(checks[i].shape, checks[j].shape);
            if (d < within) out.push_back({checks[i].map, checks[j].map, d});
        }
    std::sort(out.begin(), out.end(), [](const SharedShape& x, const SharedShape& y) { return x.distance < y.distance; });
    return out;
}

LevelCheck CheckLevel(const Options& base, const std::string& map, const StrokeTiming& timing) {
    LevelCheck result = CheckMap(base, map, timing);
    // With the map's own engine gone: the game's bus and singletons serve one level at a time.
    bool loaded = true;
    for (auto& f : result.failures) loaded = loaded && f.find("does not load") == std::string::npos;
    if (loaded) CheckInkPar(base, map, result.failures);
    return result;
}

}  // namespace ink::app
