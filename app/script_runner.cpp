/*
 * Reads scripted runs and plays them against the engine. LoadScript checks the whole file, steps
 * included, and throws before anything has run; Preload then stores the saved record and settings,
 * which must happen before a scene loads. ScriptRunner::Run takes the steps in order, and its
 * presses, taps and strokes all come down to Frame, which feeds one pointer state and advances the
 * engine one step. While playing, a failure is a false answer with the reason in error_, to which
 * Run adds the step it happened in.
 */
#include "app/script_runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"

#include "game/script_hooks.h"
#include "game/screens.h"

namespace ink::app {

namespace {

// A step is recognised by the one of its keys that stands here; "step", "every" and "timeout" are
// left out because they only qualify another key. A new kind also needs a branch in CheckStep, or
// it counts as zero frames, and one in RunStep, or it fails when played.
const std::set<std::string> kStepKinds = {"wait", "frames", "press", "stroke", "tap", "taps", "until", "screenshot", "app"};
// What an "app" step delivers: the events the window reports for the same thing.
const std::map<std::string, std::vector<AppEvent>> kAppSteps = {
    {"background", {AppEvent::FocusLost, AppEvent::WillEnterBackground}},
    {"foreground", {AppEvent::DidEnterForeground, AppEvent::FocusGained}},
    {"focusLost", {AppEvent::FocusLost}},
    {"focusGained", {AppEvent::FocusGained}},
};

// Bounds of the numbers a step may carry. Past them a run would do nothing useful
// (1e10 frames) or nothing defined (a step of 1e-30 world units per frame).
constexpr double kMaxSeconds = 3600;
// The limits on single steps do not bound a run by themselves: 10000 taps, 600 frames apart, would
// be 6000000 frames. The sum kept in LoadScript catches that.
constexpr double kMaxFrames = 216000;  // an hour at 60 frames a second
constexpr double kMaxTaps = 10000;
constexpr double kMaxEvery = 600;
constexpr double kMinStrokeStep = 0.01, kMaxStrokeStep = 100;
constexpr double kMaxCoordinate = 10000;
// A whole run stays under two hours of game time, whatever its steps ask for.
constexpr double kMaxRunFrames = 432000;
// Used when a script is checked to turn seconds into frames. Playing uses the engine's own
// fixedFrameStep.
constexpr double kFramesPerSecond = 60;

std::string Range(double lo, double hi) {
    char b[80];
    std::snprintf(b, sizeof b, "from %g to %g", lo, hi);
    return b;
}

// Answers the number or throws with the place, the allowed range and what was found. Both bounds
// are included. With `integer` set, 3.0 passes and 3.5 does not.
double Number(const Json& j, const std::string& where, double lo, double hi, bool integer) {
    // The type is tested before the value is read, so a string or null gets the message below and
    // not the JSON library's own.
    bool ok = j.is_number() && std::isfinite(j.get<double>());
    double v = ok ? j.get<double>() : 0;
    if (ok && integer && v != std::trunc(v)) ok = false;
    if (!ok || v < lo || v > hi)
        throw std::runtime_error(where + ": expected " + (integer ? "a whole number " : "a number ") + Range(lo, hi) +
                                 ", got " + Excerpt(j));
    return v;
}

// Checks one point of a stroke. For a name it can only confirm that the name is known, because no
// level is loaded yet; the zero vector it answers is a filler that CheckStep does not measure
// with.
Vec3 CheckPoint(const Json& p, size_t i) {
    std::string where = "step " + std::to_string(i) + " (stroke)";
    if (p.is_string()) {
        if (!inkway::IsKnownPointName(p.get<std::string>()))
            throw std::runtime_error(where + ": unknown point name \"" + p.get<std::string>() + "\" (start, finish, player)");
        return {};
    }
    if (!p.is_array() || p.size() != 2) throw std::runtime_error(where + ": a point is [x, z] or a name");
    float x = float(Number(p[0], where, -kMaxCoordinate, kMaxCoordinate, false));
    float z = float(Number(p[1], where, -kMaxCoordinate, kMaxCoordinate, false));
    return {x, 0, z};
}

// Checks one step and answers the most frames it can run.
double CheckStep(const Json& st, size_t i) {
    // Steps are counted from 0, here as in the messages of Run.
    std::string where = "step " + std::to_string(i);
    if (!st.is_object() || st.empty()) throw std::runtime_error(where + ": a step is an object such as {\"wait\": 1}");
    std::string kind;
    for (auto& [k, v] : st.items())
        if (kStepKinds.count(k)) { kind = k; break; }
    if (kind.empty()) throw std::runtime_error(where + ": unknown step " + Excerpt(st));
    where += " (" + kind + ")";
    const Json& v = st[kind];
    // Rounded up, so that the estimate is not short: 1.5 s counts as 90 frames.
    if (kind == "wait") return std::ceil(Number(v, where, 0, kMaxSeconds, false) * kFramesPerSecond);
    if (kind == "frames") return Number(v, where, 0, kMaxFrames, true);
    if (kind == "taps") {
        double n = Number(v, where, 0, kMaxTaps, true);
        double every = st.contains("every") ? Number(st["every"], where + " every", 2, kMaxEvery, true) : 2;
        // Ten taps with an "every" of 6 take 60 frames.
        return n * every;
    }
    if (kind == "app") {
        if (!v.is_string() || !kAppSteps.count(v.get<std::string>()))
            throw std::runtime_error(where + ": expected \"background\", \"foreground\", \"focusLost\" or \"focusGained\", got " +
                                     Excerpt(v));
        // App events are delivered between frames and use none.
        return 0;
    }
    if (kind == "press" || kind == "screenshot") {
        if (!v.is_string())
            throw std::runtime_error(where + ": expected a " + (kind == "press" ? "handler name" : "file path"));
        // A press is one frame down and one frame up.
        return 2;
    }
    if (kind == "tap") {
        if (!v.is_array() || v.size() != 2) throw std::runtime_error(where + ": expected [vx, vy]");
        Number(v[0], where, 0, 1, false);
        Number(v[1], where, 0, 1, false);
        return 2;
    }
    if (kind == "stroke") {
        if (!v.is_array() || v.size() < 1) throw std::runtime_error(where + ": expected a list of points");
        // The same default of 0.25 stands in ScriptRunner::Stroke; the two have to agree for the
        // estimate to hold.
        double step = st.contains("step") ? Number(st["step"], where + " step", kMinStrokeStep, kMaxStrokeStep, false) : 0.25;
        // Named points are not known yet: their legs count one frame here, and the run's
        // own frame count holds the limit while it plays.
        double frames = 2;
        Vec3 prev;
        for (size_t k = 0; k < v.size(); ++k) {
            Vec3 p = CheckPoint(v[k], i);
            bool named = v[k].is_string() || (k > 0 && v[k - 1].is_string());
            double len = named ? 0 : double((p - prev).Magnitude());
            // The 2 that `frames` starts from covers the touch on the first point and the release.
            // A leg from [0, 0] to [1, 0] at 0.25 adds 4, making 6 in all; a leg of no length
            // still adds one.
            if (k > 0) frames += std::max(1.0, std::ceil(len / step));
            prev = p;
        }
        return frames;
    }
    if (kind == "until") {
        if (!v.is_string() || !inkway::IsKnownCondition(v.get<std::string>()))
            throw std::runtime_error(where + ": unknown condition " + Excerpt(v));
        double timeout = st.contains("timeout") ? Number(st["timeout"], where + " timeout", 0, kMaxSeconds, false) : 30;
        // The extra one matches the loop in RunStep, which runs up to and including its last
        // frame: 30 s gives 1801.
        return std::ceil(timeout * kFramesPerSecond) + 1;
    }
    return 0;
}

}  // namespace

// Throws a runtime_error that begins with the path for each thing it refuses. A script that comes
// back has had its keys and steps checked, so playing can read most fields without testing them
// again.
Script LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the script");
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    try {
        j = ParseJson(ss.str());
    } catch (const JsonError& pe) {
        throw std::runtime_error(path + ": not valid JSON: " + pe.what());
    }
    if (!j.is_object()) throw std::runtime_error(path + ": a script is a JSON object");
    Script s;
    // Unknown keys are refused, since a misspelt "seed" would otherwise be ignored and the run
    // would quietly use another one.
    static const std::set<std::string> known = {"record", "settings", "seed", "network", "probe", "loading", "steps"};
    for (auto& [k, v] : j.items())
        if (!known.count(k)) throw std::runtime_error(path + ": unknown key \"" + k + "\"");
    try {
        if (j.contains("record")) s.record = j["record"];
        if (j.contains("settings")) s.settings = j["settings"];
        if (j.contains("seed")) {
            // The upper bound is the largest 32-bit unsigned value, so the conversion loses
            // nothing. `seeded` tells a seed of 0 from no seed.
            s.seed = unsigned(Number(j["seed"], "seed", 0, 4294967295.0, true));
            s.seeded = true;
        }
        if (j.contains("network")) s.network = j["network"].get<std::string>();
        if (j.contains("probe")) s.probe = j["probe"].get<std::string>();
        if (j.contains("loading")) s.loading = j["loading"].get<bool>();
        if (j.contains("steps")) s.steps = j["steps"];
    } catch (const std::exception& ex) {
        throw std::runtime_error(path + ": " + ex.what());
    }
    if (!s.record.is_null() && !s.record.is_object()) throw std::runtime_error(path + ": \"record\" must be an object");
    if (!s.settings.is_null() && !s.settings.is_object()) throw std::runtime_error(path + ": \"settings\" must be an object");
    // An empty mode leaves the choice to the command line. "auto" is not accepted in a script,
    // whose outcome should not hang on the real network.
    if (!s.network.empty() && s.network != "reachable" && s.network != "unreachable")
        throw std::runtime_error(path + ": \"network\" is reachable or unreachable");
    if (!s.steps.is_array()) throw std::runtime_error(path + ": \"steps\" must be a list");
    double frames = 0;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        try {
            frames += CheckStep(s.steps[i], i);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
        // Tested after each step, so the message names the one that crosses the limit. Two waits
        // of 3600 s come to exactly 432000 frames and pass; one more frame does not.
        if (frames > kMaxRunFrames)
            throw std::runtime_error(path + ": step " + std::to_string(i) + ": the run would pass its limit of " +
                                     std::to_string(long(kMaxRunFrames)) + " frames (two hours of play)");
    }
    return s;
}

// Call it after the engine is set up and before the scene loads. Without a Platform system it does
// nothing.
void Preload(Engine& e, const Script& s) {
    auto* p = e.GetSystem<Platform>();
    if (!p) return;
    // The record is stored as JSON text under a single key. Of the settings below, integers are
    // written and other values are passed over.
    if (s.record.is_object()) p->settings().SetString("USERDATA", s.record.dump());
    if (s.settings.is_object())
        for (auto& [k, v] : s.settings.items())
            if (v.is_number_integer()) p->settings().SetInt(k, v.get<int64_t>());
}

// Counts the frame before running it, so a run stops at frame 432001. This guards what CheckStep
// could only estimate, such as strokes between named points. The input is fed before the step so
// that this same frame sees it.
void ScriptRunner::Frame(bool down, Vec2 pos) {
    if (++frames_ > long(kMaxRunFrames))
        throw std::runtime_error("the run passed its limit of " + std::to_string(long(kMaxRunFrames)) + " frames");
    e_.input.Feed(down, pos);
    e_.Step();
}

// A point [x, z] of the map's drawing surface, through the main camera, in pixels.
bool ScriptRunner::ToScreen(Vec3 point, Vec2& out) {
    // SurfacePoint takes just x and z, so the height of `point` plays no part. The viewport
    // position is a fraction of the screen: 0.5 on a screen 540 wide is pixel 270.
    Vec3 world = inkway::SurfacePoint(e_, point.x, point.z);
    Vec3 vp;
    if (!e_.worldToViewport || !e_.worldToViewport(world, vp)) {
        error_ = "there is no main camera";
        return false;
    }
    out = {vp.x * e_.screenSize.x, vp.y * e_.screenSize.y};
    return true;
}

bool ScriptRunner::Stroke(const Json& st) {
    const Json& pts = st["stroke"];
    float step = st.contains("step") ? st["step"].get<float>() : 0.25f;
    // Strokes from the level checker do not pass through CheckStep, so a step of zero or less can
    // arrive here; the division below needs a positive one.
    if (step <= 0) step = 0.25f;
    // Resolve every point first so named points are taken where they are now.
    std::vector<Vec3> world;
    for (auto& p : pts) {
        Vec3 w;
        if (p.is_string()) {
            auto named = inkway::NamedPoint(e_, p.get<std::string>());
            if (!named) { error_ = "the point \"" + p.get<std::string>() + "\" does not exist in this level"; return false; }
            w = *named;
        } else {
            w = {p[0].get<float>(), 0, p[1].get<float>()};
        }
        world.push_back(w);
    }
    // Puts the pointer down on the first point, which takes a frame of its own.
    Vec2 s;
    if (!ToScreen(world[0], s)) return false;
    Frame(true, s);
    for (size_t i = 1; i < world.size(); ++i) {
        Vec3 a = world[i - 1], b = world[i];
        // A named point may bring a height with it. Lengths are measured on the ground plane
        // alone, as CheckStep does.
        a.y = b.y = 0;
        float len = (b - a).Magnitude();
        // Rounding up keeps each move within `step`: a leg of 1.1 at 0.25 becomes 5 moves of 0.22.
        // Two equal points still give one move, which also keeps n from being zero in the division
        // below.
        int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 1; k <= n; ++k) {
            Vec3 w = Lerp(a, b, float(k) / float(n));
            // Projected anew for each frame, so the pointer stays on the intended ground point if
            // the camera moves during the stroke.
            if (!ToScreen(w, s)) return false;
            Frame(true, s);
        }
    }
    // Lets go where the last move ended; `s` still holds that pixel.
    Frame(false, s);
    return true;
}

bool ScriptRunner::Press(const std::string& handler) {
    // Looked up when the step runs, so the button has to be there by then; an "until" step before
    // it can wait for that.
    auto centre = inkway::ButtonCentre(e_, handler);
    if (!centre) { error_ = "no active, interactable button is bound to \"" + handler + "\""; return false; }
    Frame(true, *centre);
    Frame(false, *centre);
    return true;
}

void ScriptRunner::Tap(float vx, float vy) {
    // vx and vy are fractions of the screen, which keeps a script independent of the window's
    // size.
    Vec2 p{vx * e_.screenSize.x, vy * e_.screenSize.y};
    Frame(true, p);
    Frame(false, p);
}

bool ScriptRunner::RunStep(const Json& st, size_t index) {
    (void)index;
    // Waiting repeats the pointer state as it is, so a pointer that is down stays down. The frames
    // come from the engine's step, rounded to the nearest: 0.5 s at 1/60 is 30.
    if (st.contains("wait")) {
        float s = st["wait"].get<float>();
        int frames = int(std::lround(s / e_.def().fixedFrameStep));
        for (int i = 0; i < frames; ++i) Frame(e_.input.rawDown(), e_.input.position);
        return true;
    }
    if (st.contains("frames")) {
        int n = st["frames"].get<int>();
        for (int i = 0; i < n; ++i) Frame(e_.input.rawDown(), e_.input.position);
        return true;
    }
    if (st.contains("press")) return Press(st["press"].get<std::string>());
    if (st.contains("app")) {
        // The events of one step follow each other without a frame between them.
        for (AppEvent ev : kAppSteps.at(st["app"].get<std::string>())) e_.OnAppEvent(ev);
        return true;
    }
    if (st.contains("screenshot")) {
        std::string path = st["screenshot"].get<std::string>();
        // Counts as done, so that a script with screenshots also plays without a window.
        if (!shoot) {
            e_.log.Info("script: no window, so no screenshot " + path);
            return true;
        }
        return shoot(path, error_);
    }
    if (st.contains("stroke")) return Stroke(st);
    if (st.contains("tap")) {
        Tap(st["tap"][0].get<float>(), st["tap"][1].get<float>());
        return true;
    }
    if (st.contains("taps")) {
        int n = st["taps"].get<int>();
        int every = st.contains("every") ? std::max(2, st["every"].get<int>()) : 2;
        Vec2 p{0.5f * e_.screenSize.x, 0.5f * e_.screenSize.y};
        for (int i = 0; i < n; ++i) {
            Frame(true, p);
            // Begins at 1 because the frame with the pointer down is part of the interval: an
            // "every" of 6 is one frame down and five up. The least is 2, or the pointer would
            // never be released between taps.
            for (int k = 1; k < every; ++k) Frame(false, p);
        }
        return true;
    }
    if (st.contains("until")) {
        std::string name = st["until"].get<std::string>();
        float timeout = st.contains("timeout") ? st["timeout"].get<float>() : 30.0f;
        int frames = int(std::lround(timeout / e_.def().fixedFrameStep));
        // Tests before each frame, so a condition that already holds uses none, and a timeout of 0
        // still gets one test. The pointer is up throughout the wait.
        for (int i = 0; i <= frames; ++i) {
            if (inkway::Condition(e_, name).value_or(false)) return true;
            Frame(false, e_.input.position);
        }
        error_ = "\"" + name + "\" did not happen within " + std::to_string(timeout) + " s";
        return false;
    }
    error_ = "unknown step " + Excerpt(st);
    return false;
}

// Stops at the first step that fails, since later steps build on the state that earlier ones left.
bool ScriptRunner::Run() {
    for (size_t i = 0; i < s_.steps.size(); ++i) {
        bool ok = false;
        try {
            ok = RunStep(s_.steps[i], i);
        } catch (const std::runtime_error& ex) {
            // A runtime_error, such as the frame limit in Frame, becomes an ordinary failed step.
            // Exceptions of other kinds pass through to the caller.
            error_ = ex.what();
        }
        if (!ok) {
            error_ = "step " + std::to_string(i) + " " + Excerpt(s_.steps[i]) + ": " + error_;
            return false;
        }
    }
    return true;
}

}  // namespace ink::app
