/*
 * Starts a headless game on one map and judges a stroke by playing it there. A Session builds the
 * engine in a data folder of its own, makes sure the map is in the level list, and steps one frame
 * into the level scene. StrokeSteps turns waypoints into scripted steps, and VerifySteps runs such
 * steps in a new Session and reads the outcome from the state dump. DrawFrames and EarliestRelease
 * give the timing limits that a stroke must meet before it can be played.
 */
#include "tools/solver/session.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "game/core/config.h"
#include "game/game.h"
#include "game/script_hooks.h"

namespace solver {

namespace {

ink::app::Options OptionsFor(const Setup& setup, const std::string& dataDir) {
    ink::app::Options o;
    o.headless = true;
    o.network = "reachable";  // levels after the first never wait on a probe
    o.assets = setup.assets;
    o.seed = setup.seed;
    o.dataDir = dataDir;
    return o;
}

// The process id keeps parallel children apart and the counter keeps sessions within one process
// apart. A leftover folder of the same name is removed first, so no earlier save is picked up.
std::string FreshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("inkway-solver-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    return dir.string();
}

ink::Json Record(const MapRef& map) {
    return {{"CurrentLevel", map.index}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
}

}  // namespace

Session::Session(const Setup& setup, const MapRef& map) : dataDir_(FreshDataDir()) {
    ink::app::Options o = OptionsFor(setup, dataDir_);
    engine_ = std::make_unique<ink::Engine>(ink::app::MakeEngineDef(o));
    ink::Engine& e = *engine_;
    e.log.SetEcho(false);
    ink::app::SetUpEngine(e, o);
    // A map that the configuration does not list (a fixture, a map in the making) is
    // played as one more level after the listed ones.
    auto config = e.assets.Load<inkway::AssetManager>("config/asset_manager.json");
    // The map is appended before the scene loads, so the level list already holds it then. It
    // lands at the old end of the list: with 10 listed levels it becomes index 10.
    if (map.index >= int(config->levels.size())) {
        ink::AssetRef<ink::Template> ref;
        ref.path = map.path;
        ref.ptr = e.assets.Load<ink::Template>(map.path);
        config->levels.push_back(ref);
    }
    ink::app::Script s;
    s.record = Record(map);
    ink::app::Preload(e, s);
    e.scenes().LoadSceneNow(inkway::kLevelScene);
    e.Step();  // a scripted run's steps begin after the scene's first frame
}

Session::~Session() {
    // The engine hears of the quit while it still exists and is destroyed before its data folder
    // goes. The error_code overload keeps a failed removal from throwing out of the destructor.
    if (engine_) engine_->NotifyQuit();
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

// Pace times dt is the distance covered in a frame: 6 units a second at 1/60 s gives 0.1 units.
int DrawFrames(const std::vector<ink::Vec3>& waypoints, double pace, double dt) {
    return ink::app::StrokeFrames(waypoints, float(pace) * float(dt));
}

// A stroke of 28 frames at 1/60 s gives 30/60, so 0.5 s.
double EarliestRelease(int frames, double dt) { return double(1 + frames + 1) * dt; }

ink::Json StrokeSteps(const std::vector<ink::Vec3>& waypoints, const Timing& timing) {
    ink::Json points = ink::Json::array();
    for (size_t i = 0; i < waypoints.size(); ++i) {
        // The ends go by name, so the coordinates of the first and last waypoint are not written
        // out.
        if (i == 0) points.push_back("start");
        else if (i + 1 == waypoints.size()) points.push_back("finish");
        else points.push_back(ink::Json::array({waypoints[i].x, waypoints[i].z}));
    }
    return ink::Json::array({ink::Json{{"stroke", points}, {"pace", timing.pace}, {"release", timing.release}},
                             ink::Json{{"until", "over"}, {"timeout", 60}}});
}

Verdict Verify(const Setup& setup, const MapRef& map, const std::vector<ink::Vec3>& waypoints, const Timing& timing) {
    return VerifySteps(setup, map, StrokeSteps(waypoints, timing));
}

Verdict VerifySteps(const Setup& setup, const MapRef& map, const ink::Json& steps) {
    Verdict v;
    Session session(setup, map);
    ink::Engine& e = session.engine();
    ink::app::Script s;
    s.steps = steps;
    try {
        ink::app::ScriptRunner runner(e, s);
        v.ran = runner.Run();
        if (!v.ran) v.why = runner.error();
    } catch (const std::exception& ex) {
        v.why = ex.what();
    }
    ink::Json d = inkway::DumpState(e);
    if (d["character"].is_object()) {
        v.state = d["character"]["playerState"].get<std::string>();
        auto p = d["character"]["position"];
        v.where = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    // A "Win" state does not count if a step failed or threw on the way.
    v.won = v.ran && v.state == "Win";
    if (d["map"].is_object()) {
        v.timeLeft = d["map"]["timeLimit"].get<float>();
        if (d["map"]["stroke"].is_object()) v.ink = d["map"]["stroke"]["acceptedInk"].get<int>();
    }
    v.walked = d["time"].get<double>();
    if (!v.won && v.why.empty()) {
        const auto& lines = e.log.lines();
        // Starts three lines from the end, or at 0 for a shorter log, since the unsigned
        // subtraction would wrap: 10 lines start at 7, 2 lines at 0.
        for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
            v.why += (v.why.empty() ? "" : "; ") + lines[i];
    }
    return v;
}

}  // namespace solver
