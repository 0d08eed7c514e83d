// The fairness sweep: every map at every release time of a range, drawn at a finger's
// pace. A winning stroke must exist at each (the solver finds it, a real scripted run
// wins with it), and from a level on in play order no lazy stroke may win at any.
#pragma once
#include <string>
#include <vector>

#include "tools/solver/lazy.h"
#include "tools/solver/session.h"

namespace solver {

struct SweepOptions {
    std::vector<double> times;  // release times, seconds after the load
    std::vector<double> lazyTimes;  // the lazy strokes' (empty: the same)
    double pace = 6;            // units a second
    int jobs = 2;
    int lazyFrom = 3;           // place in play order from which the lazy strokes must lose
    std::string report;         // a Markdown file to write the figures and shortfalls to
};

// The lazy strokes of each map, read from its floor (one process a map); a map whose
// floor cannot be read gets none and a reason in `errors`.
std::vector<std::vector<LazyStroke>> LazyShapes(const Setup& setup, const std::vector<MapRef>& maps, double pace, int jobs,
                                                std::vector<std::string>& errors);

// Prints a line per map, what fell short and why, the time it took and the ratios
// fair_release_times, lazy_strokes_lost and solved. Answers the exit status: 0 when it
// ran (the ratios say how the maps did).
int RunSweep(const Setup& setup, const std::vector<MapRef>& maps, const SweepOptions& o);

}  // namespace solver
