/*
 * Reads a JSON script of input steps, checks it whole before anything is played, then plays it
 * against the engine as a finger on the glass. LoadScript throws on the first problem, naming the
 * path. Preload puts the script's record and settings into the platform's settings, and
 * ScriptRunner::Run takes the steps in order and stops at the first that fails. Steps that move
 * the finger or let time pass go through Frame, which feeds the pointer, advances the engine by
 * one step and holds the run's frame limit. The playing code reads step fields with little
 * checking of its own, so steps must already satisfy CheckStep.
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

// The keys that name a step's kind. A new kind also needs a branch in CheckStep, or it is counted
// as no frames, and one in RunStep, or it fails while playing.
const std::set<std::string> kStepKinds = {"wait", "frames", "press", "stroke", "tap", "taps", "until", "screenshot", "app", "key",
                                           "swipe"};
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
constexpr double kMaxFrames = 216000;  // an hour at 60 frames a second
// The bounds of single fields do not bound a step: 10000 taps at 600 frames each would be 6000000
// frames, so kMaxRunFrames is still needed.
constexpr double kMaxTaps = 10000;
constexpr double kMaxEvery = 600;
constexpr double kMinStrokeStep = 0.01, kMaxStrokeStep = 100;
// A finger's pace in units a second: the same bounds as a step, at 60 frames a second.
constexpr double kMinPace = 0.6, kMaxPace = 600;
constexpr double kMaxCoordinate = 10000;
// A whole run stays under two hours of game time, whatever its steps ask for.
constexpr double kMaxRunFrames = 432000;
// Serves the frame counts made at load, where there is no engine to ask. While playing, seconds
// are turned into frames with the engine's own fixedFrameStep.
constexpr double kFramesPerSecond = 60;

// Six significant digits are printed: 3600 stays "3600", while the seed's upper bound reads
// "4.29497e+09".
std::string Range(double lo, double hi) {
    char b[80];
    std::snprintf(b, sizeof b, "from %g to %g", lo, hi);
    return b;
}

// Both ends of the range are allowed. With `integer`, 2.0 passes and 2.5 does not, since the value
// is compared with its truncation rather than by its JSON type. The later conversions to int and
// unsigned rely on these bounds, as converting a double that does not fit is undefined.
double Number(const Json& j, const std::string& where, double lo, double hi, bool integer) {
    bool ok = j.is_number() && std::isfinite(j.get<double>());
    double v = ok ? j.get<double>() : 0;
    if (ok && integer && v != std::trunc(v)) ok = false;
    if (!ok || v < lo || v > hi)
        throw std::runtime_error(where + ": expected " + (integer ? "a whole number " : "a number ") + Range(lo, hi) +
                                 ", got " + Excerpt(j));
    return v;
}

// Checks a stroke point without an engine. A name is only checked for being known, because its
// place depends on the running level, so the zero point returned for it is a placeholder that must
// not be measured from.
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
    std::string where = "step " + std::to_string(i);
    if (!st.is_object() || st.empty()) throw std::runtime_error(where + ": a step is an object such as {\"wait\": 1}");
    std::string kind;
    // Companion keys such as "every", "step" or "timeout" are not kinds, so the search passes over
    // them.
    for (auto& [k, v] : st.items())
        if (kStepKinds.count(k)) { kind = k; break; }
    if (kind.empty()) throw std::runtime_error(where + ": unknown step " + Excerpt(st));
    where += " (" + kind + ")";
    const Json& v = st[kind];
    // Rounded up so that the count errs on the high side: 0.51 s is 30.6 frames and counts as 31.
    if (kind == "wait") return std::ceil(Number(v, where, 0, kMaxSeconds, false) * kFramesPerSecond);
    if (kind == "frames") return Number(v, where, 0, kMaxFrames, true);
    if (kind == "taps") {
        double n = Number(v, where, 0, kMaxTaps, true);
        // A tap needs one frame down and at least one up, hence the minimum of 2; with no frame up
        // between them, two taps would be one long press.
        double every = st.contains("every") ? Number(st["every"], where + " every", 2, kMaxEvery, true) : 2;
        return n * every;
    }
    if (kind == "app") {
        if (!v.is_string() || !kAppSteps.count(v.get<std::string>()))
            throw std::runtime_error(where + ": expected \"background\", \"foreground\", \"focusLost\" or \"focusGained\", got " +
                                     Excerpt(v));
        // App events are delivered between frames, so the step takes none.
        return 0;
    }
    if (kind == "key") {
        if (v != "back") throw std::runtime_error(where + ": expected \"back\", got " + Excerpt(v));
        return 1;
    }
    if (kind == "press" || kind == "screenshot") {
        if (!v.is_string())
            throw std::runtime_error(where + ": expected a " + (kind == "press" ? "handler name" : "file path"));
        return 2;
    }
    if (kind == "swipe") {
        if (!v.is_array() || v.size() != 2 || !v[0].is_array() || v[0].size() != 2 || !v[1].is_array() || v[1].size() != 2)
            throw std::runtime_error(where + ": expected [[vx, vy], [vx, vy]], got " + Excerpt(v));
        for (auto& p : v) {
            Number(p[0], where, 0, 1, false);
            Number(p[1], where, 0, 1, false);
        }
        // The moves, plus one frame to land and one to lift: the default 20 moves make 22 frames.
        double n = st.contains("moves") ? Number(st["moves"], where + " moves", 1, 600, true) : 20;
        return n + 2;
    }
    if (kind == "tap") {
        if (!v.is_array() || v.size() != 2) throw std::runtime_error(where + ": expected [vx, vy]");
        Number(v[0], where, 0, 1, false);
        Number(v[1], where, 0, 1, false);
        return 2;
    }
    if (kind == "stroke") {
        // At least one point is required because Stroke lands the finger on world[0] without
        // looking at the size. A single point is a touch that lands and lifts with no moves.
        if (!v.is_array() || v.size() < 1) throw std::runtime_error(where + ": expected a list of points");
        if (st.contains("finger2")) {
            const Json& f = st["finger2"];
            if (!f.is_array() || f.size() != 2 || !f[0].is_array() || f[0].size() != 2 || !f[1].is_array() ||
                f[1].size() != 2)
                throw std::runtime_error(where + " finger2: expected [[vx, vy], [vx, vy]], got " + Excerpt(f));
            for (auto& p : f) {
                Number(p[0], where + " finger2", 0, 1, false);
                Number(p[1], where + " finger2", 0, 1, false);
            }
        }
        // StrokeStep would let the pace win silently if both were given.
        if (st.contains("step") && st.contains("pace"))
            throw std::runtime_error(where + ": \"step\" (units a frame) and \"pace\" (units a second) are one setting: give one");
        if (st.contains("release") && st.contains("begin"))
            throw std::runtime_error(where + ": \"release\" (when the finger lifts) and \"begin\" (when it lands) are one setting: give one");
        double step = st.contains("step") ? Number(st["step"], where + " step", kMinStrokeStep, kMaxStrokeStep, false) : 0.25;
        // Units a second become units a frame: a pace of 15 gives 15 / 60 = 0.25, the same as the
        // default step.
        if (st.contains("pace"))
            step = Number(st["pace"], where + " pace", kMinPace, kMaxPace, false) / kFramesPerSecond;
        double waitFrames = 0;
        // At most one of the two is present after the check above. The whole time since the load
        // is counted, though part of it may have passed when the step is reached, so this is an
        // upper bound.
        for (const char* at : {"release", "begin"})
            if (st.contains(at)) waitFrames = std::ceil(Number(st[at], where + " " + at, 0, kMaxSeconds, false) * kFramesPerSecond);
        // Named points are not known yet: their legs count one frame here, and the run's
        // own frame count holds the limit while it plays.
        double frames = 2;
        Vec3 prev;
        for (size_t k = 0; k < v.size(); ++k) {
            Vec3 p = CheckPoint(v[k], i);
            // A leg is unmeasurable when either end is a name, so the point after a name is
            // affected too. This also keeps the placeholder left in `prev` out of any length.
            bool named = v[k].is_string() || (k > 0 && v[k - 1].is_string());
            double len = named ? 0 : double((p - prev).Magnitude());
            // The same rounding as StrokeLegs, so legs between written points count alike here and
            // while playing. A leg of 2 units at 0.25 is 8 moves, and a repeated point still takes
            // one.
            if (k > 0) frames += std::max(1.0, std::ceil(len / step));
            prev = p;
        }
        return frames + waitFrames;
    }
    if (kind == "until") {
        if (!v.is_string() || !inkway::IsKnownCondition(v.get<std::string>()))
            throw std::runtime_error(where + ": unknown condition " + Excerpt(v));
        double timeout = st.contains("timeout") ? Number(st["timeout"], where + " timeout", 0, kMaxSeconds, false) : 30;
        // The extra frame matches the loop in RunStep, which runs from 0 up to and including the
        // timeout's frame count.
        return std::ceil(timeout * kFramesPerSecond) + 1;
    }
    // Every kind in kStepKinds has returned by now.
    return 0;
}

}  // namespace

// Throws std::runtime_error with the path in front for a file that cannot be opened, bad JSON, an
// unknown key or a value out of bounds. A returned script has had each of its steps checked.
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
    // Unknown keys are refused so that a misspelt one fails the load instead of being silently
    // ignored.
    static const std::set<std::string> known = {"record", "settings", "seed", "network", "probe", "loading", "steps"};
    for (auto& [k, v] : j.items())
        if (!known.count(k)) throw std::runtime_error(path + ": unknown key \"" + k + "\"");
    try {
        if (j.contains("record")) s.record = j["record"];
        if (j.contains("settings")) s.settings = j["settings"];
        if (j.contains("seed")) {
            // The upper bound is the largest 32-bit unsigned value, so the conversion cannot
            // overflow where unsigned has 32 bits. `seeded` tells a script that asks for seed 0
            // from one that gives no seed.
            s.seed = unsigned(Number(j["seed"], "seed", 0, 4294967295.0, true));
            s.seeded = true;
        }
        if (j.contains("network")) s.network = j["network"].get<std::string>();
        if (j.contains("probe")) s.probe = j["probe"].get<std::string>();
        if (j.contains("loading")) s.loading = j["loading"].get<bool>();
        if (j.contains("steps")) s.steps = j["steps"];
    } catch (const std::exception& ex) {
        // Catches the JSON library's type errors as well as those from Number, so a value of the
        // wrong type is also reported with the path.
        throw std::runtime_error(path + ": " + ex.what());
    }
    if (!s.record.is_null() && !s.record.is_object()) throw std::runtime_error(path + ": \"record\" must be an object");
    if (!s.settings.is_null() && !s.settings.is_object()) throw std::runtime_error(path + ": \"settings\" must be an object");
    // An empty name passes and stands for no choice made by the script.
    if (!s.network.empty() && s.network != "reachable" && s.network != "unreachable")
        throw std::runtime_error(path + ": \"network\" is reachable or unreachable");
    if (!s.steps.is_array()) throw std::runtime_error(path + ": \"steps\" must be a list");
    double frames = 0;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        try {
            // The total is tested after each step, so the message names the step that takes the
            // run over the limit. Two waits of 3600 s make exactly 432000 frames and pass; one
            // more frame does not.
            frames += CheckStep(s.steps[i], i);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
        if (frames > kMaxRunFrames)
            throw std::runtime_error(path + ": step " + std::to_string(i) + ": the run would pass its limit of " +
                                     std::to_string(long(kMaxRunFrames)) + " frames (two hours of play)");
    }
    return s;
}

// Does nothing without a Platform system. The record is stored as JSON text under a single key; of
// the settings only integers are written, and a script that has neither leaves the stored values
// alone.
void Preload(Engine& e, const Script& s) {
    auto* p = e.GetSystem<Platform>();
    if (!p) return;
    if (s.record.is_object()) p->settings().SetString("USERDATA", s.record.dump());
    if (s.settings.is_object())
        for (auto& [k, v] : s.settings.items())
            if (v.is_number_integer()) p->settings().SetInt(k, v.get<int64_t>());
}

// Plays one frame with the script's finger down or up at `pos`, in pixels. Callers give only the
// wanted state; whether that is a landing, a move or a lift follows from what the tracker holds.
// `otherFingers`, when given, adds its events to the same frame.
void ScriptRunner::Frame(bool down, Vec2 pos, const std::function<void()>& otherFingers) {
    // This is the limit that holds for strokes with named points, whose legs counted as one frame
    // each at load. The exception is caught in Run and becomes the failure of the current step.
    if (++frames_ > long(kMaxRunFrames))
        throw std::runtime_error("the run passed its limit of " + std::to_string(long(kMaxRunFrames)) + " frames");
    // The script's pointer is a finger on the glass, fed as the window feeds one.
    PointerTracker& t = e_.pointer;
    t.BeginFrame();
    // Asking the tracker instead of keeping a flag lets a finger left down by one step be carried
    // on by the next. When the finger is up and should stay up, no event is sent.
    bool mine = t.fingerDown() && t.finger() == kScriptFinger;
    if (down && !mine) t.FingerDown(kScriptFinger, pos);
    else if (down) t.FingerMove(kScriptFinger, pos);
    else if (mine) t.FingerUp(kScriptFinger, pos);
    if (otherFingers) otherFingers();
    // The finger events must lie between BeginFrame and EndFrame, and EndFrame must come before
    // Step, so that the engine steps with this frame's input and not the last one's.
    t.EndFrame(e_.input);
    e_.Step();
}

// A point [x, z] of the map's drawing surface, through the main camera, in pixels.
bool ScriptRunner::ToScreen(Vec3 point, Vec2& out) {
    // Only x and z of the point are used; the height comes from the map's surface.
    Vec3 world = inkway::SurfacePoint(e_, point.x, point.z);
    Vec3 vp;
    if (!e_.worldToViewport || !e_.worldToViewport(world, vp)) {
        error_ = "there is no main camera";
        return false;
    }
    out = {vp.x * e_.screenSize.x, vp.y * e_.screenSize.y};
    return true;
}

// Answers how far the stroke moves in one frame. A pace is multiplied by the real frame step: 30
// units a second at 1/60 s gives 0.5.
float StrokeStep(const Json& st, float frameStep) {
    float step = st.contains("step") ? st["step"].get<float>() : 0.25f;
    if (st.contains("pace")) step = st["pace"].get<float>() * frameStep;
    // The result is used as a divisor in StrokeLegs, so zero, a negative value or NaN falls back
    // to the default.
    return step > 0 ? step : 0.25f;
}

// Answers the number of moves for each leg, one entry fewer than there are points, and nothing for
// a single point. A leg of 1.1 units at 0.25 is 4.4 steps and becomes 5 moves of 0.22, so a leg's
// moves are even and never longer than the step.
std::vector<int> StrokeLegs(const std::vector<Vec3>& world, float step) {
    std::vector<int> legs;
    for (size_t i = 1; i < world.size(); ++i) {
        Vec3 a = world[i - 1], b = world[i];
        // Lengths are taken on the floor, since a named point may carry a height that written
        // points do not have.
        a.y = b.y = 0;
        legs.push_back(std::max(1, int(std::ceil((b - a).Magnitude() / step))));
    }
    return legs;
}

int StrokeFrames(const std::vector<Vec3>& world, float step) {
    int moves = 0;
    for (int n : StrokeLegs(world, step)) moves += n;
    // One frame to land and one to lift, besides the moves.
    return moves + 2;
}

// Turns written and named points into world points. On a name the level lacks it answers false
// with `error` set, and `world` then holds only the points before it.
bool ResolveStroke(Engine& e, const Json& points, std::vector<Vec3>& world, std::string& error) {
    world.clear();
    for (auto& p : points) {
        if (p.is_string()) {
            auto named = inkway::NamedPoint(e, p.get<std::string>());
            if (!named) {
                error = "the point \"" + p.get<std::string>() + "\" does not exist in this level";
                return false;
            }
            world.push_back(*named);
        } else {
            world.push_back({p[0].get<float>(), 0, p[1].get<float>()});
        }
    }
    return true;
}

// Draws one stroke: resolves the points, settles the number of moves, waits if it is timed, then
// lands, moves and lifts. The number of moves must be known before the first frame, because both
// the second finger's lift and the wait for "release" are worked out from it.
bool ScriptRunner::Stroke(const Json& st) {
    float step = StrokeStep(st, e_.def().fixedFrameStep);
    // Resolve every point first so named points are taken where they are now.
    std::vector<Vec3> world;
    if (!ResolveStroke(e_, st["stroke"], world, error_)) return false;
    std::vector<int> legs = StrokeLegs(world, step);
    int moves = StrokeFrames(world, step) - 2;
    // A second finger: lands at its first point on the stroke's first move, slides to
    // its second point and lifts half way through the stroke.
    std::function<void()> second;
    // The floor of 3 gives the second finger a frame each to land, slide and lift, and keeps lift
    // - 1 above zero for the division below. With 8 moves it lifts on the 4th; with 2 moves lift
    // is 3 and the step is refused.
    int frame = 0, lift = std::max(3, (moves + 1) / 2);
    if (st.contains("finger2")) {
        if (moves < lift) {
            error_ = "finger2 needs a stroke of at least " + std::to_string(lift) + " moves, this one has " +
                     std::to_string(moves);
            return false;
        }
        const Json& f = st["finger2"];
        Vec2 from{f[0][0].get<float>() * e_.screenSize.x, f[0][1].get<float>() * e_.screenSize.y};
        Vec2 to{f[1][0].get<float>() * e_.screenSize.x, f[1][1].get<float>() * e_.screenSize.y};
        // `frame` is captured by reference so that each call sees the move being played; it has to
        // outlive `second`, which it does as a local of the same call. With lift at 4, t runs 0,
        // 1/3, 2/3, 1.
        second = [this, from, to, lift, &frame] {
            float t = float(frame - 1) / float(lift - 1);
            Vec2 at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (frame == 1) e_.pointer.FingerDown(kScriptFinger + 1, at);
            else if (frame > 1 && frame < lift) e_.pointer.FingerMove(kScriptFinger + 1, at);
            else if (frame == lift) e_.pointer.FingerUp(kScriptFinger + 1, at);
        };
    }
    // A stroke timed from the level's load: the finger waits, up, until it lands at
    // "begin" or lifts at "release" seconds after the map was spawned. The stroke takes
    // one frame to land, one per move and one to lift.
    if (st.contains("release") || st.contains("begin")) {
        auto since = inkway::SecondsSinceLoad(e_);
        if (!since) { error_ = "a timed stroke needs a level: no map is running"; return false; }
        const double dt = e_.def().fixedFrameStep;
        bool release = st.contains("release");
        double at = (release ? st["release"] : st["begin"]).get<double>();
        // Both times are rounded to whole frames before subtracting, so that small float errors in
        // the clock do not shift the stroke by a frame.
        long target = std::lround(at / dt), now = std::lround(*since / dt);
        // With frames of 1/60 s, a load 10 frames ago and 8 moves, a "release" of 2 s waits 120 -
        // 10 - 10 = 100 frames and the lift is the 120th. A "begin" of 2 s waits 109, and the
        // landing is the 120th.
        long wait = target - now - (release ? moves + 2 : 1);
        // Zero is fine: the stroke starts at once.
        if (wait < 0) {
            char b[200];
            std::snprintf(b, sizeof b,
                          "the stroke cannot %s %.2f s after the level's load: it is %.2f s already and the stroke takes "
                          "%.2f s to draw",
                          release ? "lift" : "land", at, *since, double(moves + 2) * dt);
            error_ = b;
            return false;
        }
        for (long i = 0; i < wait; ++i) Frame(e_.input.rawDown(), e_.input.position);
    }
    Vec2 s;
    if (!ToScreen(world[0], s)) return false;
    Frame(true, s);
    for (size_t i = 1; i < world.size(); ++i) {
        Vec3 a = world[i - 1], b = world[i];
        a.y = b.y = 0;
        int n = legs[i - 1];
        for (int k = 1; k <= n; ++k) {
            Vec3 w = Lerp(a, b, float(k) / float(n));
            // Projected anew for each move, so the finger follows the point on the surface even
            // when the camera moves during the stroke.
            if (!ToScreen(w, s)) return false;
            // Counted before the frame is played, so the second finger sees 1 on the first move.
            // The landing frame is not counted and does not call it.
            ++frame;
            Frame(true, s, second);
        }
    }
    // "lift": false leaves the finger on the glass: the next steps hold it there (a
    // picture of a stroke being drawn).
    if (!st.value("lift", true)) return true;
    // Lifts where the last move ended, since `s` still holds that position.
    Frame(false, s);
    if (auto since = inkway::SecondsSinceLoad(e_)) {
        char b[120];
        std::snprintf(b, sizeof b, "script: stroke lifted %.2f s after the level's load", *since);
        e_.log.Info(b);
    }
    return true;
}

// Presses a button by the handler bound to it, wherever it is on the screen. The centre is looked
// up once, and the finger lifts at the same place it landed.
bool ScriptRunner::Press(const std::string& handler) {
    auto centre = inkway::ButtonCentre(e_, handler);
    if (!centre) { error_ = "no active, interactable button is bound to \"" + handler + "\""; return false; }
    Frame(true, *centre);
    Frame(false, *centre);
    return true;
}

// Takes fractions of the screen, 0 to 1, and scales them to pixels: 0.5, 0.5 on a 540 by 960
// screen is 270, 480.
void ScriptRunner::Tap(float vx, float vy) {
    Vec2 p{vx * e_.screenSize.x, vy * e_.screenSize.y};
    Frame(true, p);
    Frame(false, p);
}

bool ScriptRunner::RunStep(const Json& st, size_t index) {
    (void)index;
    if (st.contains("wait")) {
        float s = st["wait"].get<float>();
        int frames = int(std::lround(s / e_.def().fixedFrameStep));
        // Repeats the current finger state, so a finger left down by a stroke with "lift": false
        // stays down through the wait. Passing false here would lift it.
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
        for (AppEvent ev : kAppSteps.at(st["app"].get<std::string>())) e_.OnAppEvent(ev);
        return true;
    }
    if (st.contains("key")) {  // the platform's back key, as the window delivers it
        inkway::PressBack(e_);
        // Plays one frame after the back key, keeping the finger as it was.
        Frame(e_.input.rawDown(), e_.input.position);
        return true;
    }
    if (st.contains("screenshot")) {
        std::string path = st["screenshot"].get<std::string>();
        // A run without a window logs the step and counts it as done, so the same script can be
        // played in both ways.
        if (!shoot) {
            e_.log.Info("script: no window, so no screenshot " + path);
            return true;
        }
        return shoot(path, error_);
    }
    if (st.contains("stroke")) return Stroke(st);
    if (st.contains("swipe")) {
        // A finger drawn across the glass from one screen point to the other (0 to 1).
        const Json& v = st["swipe"];
        Vec2 a{v[0][0].get<float>() * e_.screenSize.x, v[0][1].get<float>() * e_.screenSize.y};
        Vec2 b{v[1][0].get<float>() * e_.screenSize.x, v[1][1].get<float>() * e_.screenSize.y};
        int n = st.contains("moves") ? st["moves"].get<int>() : 20;
        Frame(true, a);
        // Move k goes k / n of the way, so the last one ends on `b`: with 20 moves each covers a
        // twentieth of the path.
        for (int k = 1; k <= n; ++k) Frame(true, a + (b - a) * (float(k) / float(n)));
        Frame(false, b);
        return true;
    }
    if (st.contains("tap")) {
        Tap(st["tap"][0].get<float>(), st["tap"][1].get<float>());
        return true;
    }
    if (st.contains("taps")) {
        int n = st["taps"].get<int>();
        // Each tap is one frame down and every - 1 frames up: "every": 10 gives 1 and 9. The taps
        // land in the middle of the screen.
        int every = st.contains("every") ? std::max(2, st["every"].get<int>()) : 2;
        Vec2 p{0.5f * e_.screenSize.x, 0.5f * e_.screenSize.y};
        for (int i = 0; i < n; ++i) {
            Frame(true, p);
            for (int k = 1; k < every; ++k) Frame(false, p);
        }
        return true;
    }
    if (st.contains("until")) {
        std::string name = st["until"].get<std::string>();
        float timeout = st.contains("timeout") ? st["timeout"].get<float>() : 30.0f;
        int frames = int(std::lround(timeout / e_.def().fixedFrameStep));
        for (int i = 0; i <= frames; ++i) {
            // Tested before a frame is played, so a condition that already holds costs no time,
            // and a timeout of 0 still gets one test. A condition without an answer counts as not
            // yet met.
            if (inkway::Condition(e_, name).value_or(false)) return true;
            // Unlike "wait", this lifts a finger that was left on the glass.
            Frame(false, e_.input.position);
        }
        error_ = "\"" + name + "\" did not happen within " + std::to_string(timeout) + " s";
        return false;
    }
    // Reached only by a step that did not go through CheckStep.
    error_ = "unknown step " + Excerpt(st);
    return false;
}

bool ScriptRunner::Run() {
    for (size_t i = 0; i < s_.steps.size(); ++i) {
        bool ok = false;
        try {
            ok = RunStep(s_.steps[i], i);
        } catch (const std::runtime_error& ex) {
            // Keeps the message of the frame limit, which would otherwise leave Run as an
            // exception; `ok` is still false, so the step is reported like any other failure.
            error_ = ex.what();
        }
        if (!ok) {
            // The methods below set only the reason; the step's number and text are put in front
            // of it here, once for all kinds.
            error_ = "step " + std::to_string(i) + " " + Excerpt(s_.steps[i]) + ": " + error_;
            return false;
        }
    }
    return true;
}

}  // namespace ink::app
