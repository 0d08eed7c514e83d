// Plays a scripted run: pointer strokes, taps, button presses and waits, driven
// through the same pointer path as a finger, then answers how it went.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace ink {
class Engine;
}

namespace ink::app {

struct Script {
    Json record;       // UserData fields stored before start-up
    Json settings;     // stored integers
    unsigned seed = 12345;
    bool seeded = false;
    std::string network;  // "", "reachable", "unreachable"
    std::string probe;
    bool loading = false;
    Json steps = Json::array();
};

// A stroke step's distance between two frames: its "step" (units a frame) or its
// "pace" (units a second) at `frameStep` seconds a frame.
float StrokeStep(const Json& strokeStep, float frameStep);
// Moves a stroke through these world points takes, leg by leg (at least one a leg).
std::vector<int> StrokeLegs(const std::vector<Vec3>& world, float step);
// Frames the whole stroke takes: one to land, one per move, one to lift.
int StrokeFrames(const std::vector<Vec3>& world, float step);
// The stroke's points ([x, z] or a name) as world points where they are now; false
// (with the reason) for a name the level does not have.
bool ResolveStroke(Engine& e, const Json& points, std::vector<Vec3>& world, std::string& error);

// Reads and checks a script; throws std::runtime_error naming the step on error.
Script LoadScript(const std::string& path);
// Stores the script's record and settings before the game reads them.
void Preload(Engine& e, const Script& s);

class ScriptRunner {
public:
    ScriptRunner(Engine& e, const Script& s) : e_(e), s_(s) {}
    // Writes a picture of the next frame to a path ({"screenshot": PATH} steps); runs
    // without a window leave it empty and such steps only log.
    std::function<bool(const std::string& path, std::string& error)> shoot;
    // Runs every step; false (with the reason in error()) when a step failed.
    bool Run();
    const std::string& error() const { return error_; }

private:
    bool RunStep(const Json& step, size_t index);
    bool Stroke(const Json& step);
    bool Press(const std::string& handler);
    void Tap(float vx, float vy);
    bool ToScreen(Vec3 point, Vec2& out);
    // One frame with the script's finger down (or lifted) at pos; otherFingers may put
    // more fingers on the glass in the same frame.
    void Frame(bool down, Vec2 pos, const std::function<void()>& otherFingers = nullptr);
    static constexpr int64_t kScriptFinger = 1;

    Engine& e_;
    const Script& s_;
    std::string error_;
    long frames_ = 0;
};

}  // namespace ink::app
