// One headless game on one map, started the way a scripted run starts it, and the
// scripted run that judges a stroke.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace ink {
class Engine;
}

namespace solver {

struct Setup {
    std::string assets;  // the assets folder ("" = the engine's default)
    unsigned seed = 12345;
};

struct MapRef {
    std::string path;  // under the assets folder, e.g. "maps/map4.json"
    int index = 0;     // place in the configuration's levels (appended when not listed)
};

// The level scene on `map`, after its first frame, in a fresh data folder that is
// removed with the session.
class Session {
public:
    Session(const Setup& setup, const MapRef& map);
    ~Session();
    ink::Engine& engine() { return *engine_; }

private:
    std::string dataDir_;
    std::unique_ptr<ink::Engine> engine_;
};

// A stroke timed from the level's load: drawn at `pace` units a second and lifted at
// `release` seconds after the map was spawned.
struct Timing {
    double release = 2;
    double pace = 6;
};

// Frames a stroke through `waypoints` takes at `pace`, as a scripted run plays it: one
// to land, one per move, one to lift.
int DrawFrames(const std::vector<ink::Vec3>& waypoints, double pace, double dt);
// The earliest release a stroke of `frames` can make in a scripted run that begins one
// frame after the load (with a frame to spare).
double EarliestRelease(int frames, double dt);

// The scripted steps that play a stroke at `timing`, then wait for the level's end.
ink::Json StrokeSteps(const std::vector<ink::Vec3>& waypoints, const Timing& timing);

struct Verdict {
    bool ran = false;        // every step ran
    bool won = false;
    std::string state;       // the character's end state
    std::string why;         // for a loss: the last lines of the log
    ink::Vec3 where;         // where the character ended
    double walked = 0;       // seconds from the load to the end
    int ink = -1;            // ink of the accepted stroke (-1: none was accepted)
    float timeLeft = 0;      // seconds left on the level's clock at the end
};

// Plays the stroke through a real scripted run and reads the state dump.
Verdict Verify(const Setup& setup, const MapRef& map, const std::vector<ink::Vec3>& waypoints, const Timing& timing);
// The same for scripted steps as they are (a map's reference stroke), ending at the
// level's end.
Verdict VerifySteps(const Setup& setup, const MapRef& map, const ink::Json& steps);

}  // namespace solver
