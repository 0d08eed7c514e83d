// One map solved at one release time: the timeline of the world from that release, the
// search, and the real scripted runs that judge what it found.
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"
#include "tools/solver/session.h"

namespace solver {

struct Result {
    bool solved = false;
    std::string line;    // what is printed after the map's name
    ink::Json stroke;    // the winning stroke step
    double release = 0;  // when it was lifted, seconds after the load
    ink::Json played;    // the winning stroke step exactly as it was played (the ink par keeps it)
    int ink = -1;        // ink the winning stroke took
    float timeLeft = 0, timeLimit = 0;  // the level's clock when it was won, and whole
};

// Searches and plays a stroke lifted at `timing` (or as soon as it can be drawn). With
// `leastInk` every stroke found is played and the winner that takes the least ink kept.
Result Solve(const Setup& setup, const MapRef& map, const Timing& timing, bool leastInk = false);

// The scripted-run step of a stroke through `waypoints` ("start" and "finish" at the ends).
ink::Json StrokeJson(const std::vector<ink::Vec3>& waypoints, const Timing& timing);

std::string Fmt(const char* f, double a, double b = 0);

}  // namespace solver
