// What a won level is rated: up to three stars, one for the win, one for a stroke that
// stays within the level's ink par, one for finishing with enough of the clock left.
// The ink par is written beside each map (maps/mapN.ink.json) by the solver's
// --ink-par run; the star rules are designer values of the configuration.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ink {
class Engine;
}

namespace inkway {

// World units of drawn line per ink point: the drawing's spacing between two points,
// so a point of ink is what one point of a slow stroke costs, whatever the pace.
inline constexpr float kInkUnit = 0.5f;
inline constexpr int kMaxStars = 3;

// Ink a stroke takes: its length along the floor in ink points, rounded up.
int InkOf(const std::vector<ink::Vec3>& points);

struct StarScore {
    bool won = false;
    int ink = 0;           // ink of the accepted stroke
    int inkPar = -1;       // the level's par; below 0: the level has none and sets no limit
    float timeLeft = 0;    // seconds on the clock when the level was won
    float timeLimit = 0;   // the level's whole clock
    float timeShare = -1;  // share of the clock that must be left for the third star; below 0: none set, no star
};

// The second and third stars; both need the win.
bool InkStar(const StarScore& s);
bool TimeStar(const StarScore& s);
// 0 for a level not won, else 1 to 3.
int StarsFor(const StarScore& s);

// "maps/map4.json" -> "maps/map4.ink.json".
std::string InkParPath(const std::string& mapPath);

// The file beside a map: the par, and the stroke it was measured on (for the checker).
struct InkPar {
    int inkPar = 0;
};

// Registers the loader of ink par files with the engine's assets.
void RegisterInkParLoader(ink::Engine& e);

// The par of a map, or -1 when it has none (said once in the log); a damaged file is
// reported with its name and field and reads as none.
int InkParOf(ink::Engine& e, const std::string& mapPath);
// The par of the level being played (DataManager::PlayingLevel), or -1.
int RunningInkPar(ink::Engine& e);

}  // namespace inkway
