/*
 * Finds a winning stroke for one map by planning on a recorded timeline and then playing the plans
 * in the real game. Solve records the world, runs the search under several sets of options and
 * hands new strokes that can be drawn in time to Verify, whose verdict decides. When strokes need
 * more drawing time than the release leaves, the world is recorded again for a later release and
 * searched anew. If no search finds a plan at all, Diagnose relaxes the constraints in turn to
 * name what blocks the way.
 */
#include "tools/solver/solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/solver/planner.h"
#include "tools/solver/session.h"
#include "tools/solver/timeline.h"

namespace solver {

namespace {

// Bit i stands for t.flags[i], so bits 5 (binary 101) gives the first and third names joined by "
// or ". The recorder stops at 32 flags, which keeps the shift within the 32-bit mask.
std::string FlagList(const Timeline& t, uint32_t bits) {
    std::string s;
    for (size_t i = 0; i < t.flags.size(); ++i)
        if (bits & (1u << i)) s += (s.empty() ? "" : " or ") + t.flags[i];
    return s;
}

// Whether any pickup that sets one of `bits` can be walked to at all.
bool AnyReachable(const Timeline& t, uint32_t bits) {
    // This asks about the floor alone: a pickup's own `needs` and the clock play no part.
    for (auto& p : t.pickups)
        if ((bits >> p.flag) & 1u)
            if (FloorReaches(t, p.box)) return true;
    return false;
}

// Why no stroke was found: the search again with one kind of obstacle left out.
std::string Diagnose(const Timeline& t, const PlanOptions& base) {
    // The order of the tests matters, as each answer relies on the earlier ones having been ruled
    // out. The first search drops the clock, cones and volumes together, so a failure there can be
    // put down to the floor or the toilet's flag. Later searches start from `base` again and drop
    // less.
    PlanOptions o = base;
    o.ignoreClock = true;
    o.ignoreCones = o.ignoreVolumes = true;
    if (!Search(t, o).found) {
        if (t.toiletNeeds) return "the toilet needs its button, and no walk on the floor takes it and reaches the finish";
        return "no way on the floor from the start to the finish";
    }
    o = base;
    // The clock counts again here while hazards stay ignored. A way was found without the clock
    // just before, so a failure now is down to the time limit.
    o.ignoreCones = o.ignoreVolumes = true;
    if (!Search(t, o).found) return "the finish cannot be reached within the time limit even with no hazard on the way";
    o = base;
    o.ignoreCones = true;
    if (Search(t, o).found) return "every way to the finish is seen by a cone within the time limit";
    // Which volume stands in the way: the first one whose absence opens a way.
    for (size_t h = 0; h < t.hazards.size(); ++h) {
        // Leaving out the cones together has already failed by now, so leaving out a single one
        // could not open a way.
        if (t.hazards[h].cone) continue;
        o = base;
        // Resetting to `base` first puts the cones and the other volumes back, so the way that
        // opens is blocked by this one hazard alone.
        o.ignoreHazard = int(h);
        if (!Search(t, o).found) continue;
        const Hazard& hz = t.hazards[h];
        std::string why = "every way runs into the " + hz.what + " " + hz.path;
        // A hazard with flags can be switched off. The wording depends on whether a pickup that
        // raises one of them can be walked to: if so, time or safety is the obstacle, otherwise
        // the gate stays shut.
        if (hz.offBy) {
            std::string need = FlagList(t, hz.offBy);
            why += AnyReachable(t, hz.offBy) ? " (its " + need + " cannot be taken in time on a safe way)"
                                             : ": the gate needs the " + need + ", which cannot be reached";
        }
        return why;
    }
    o = base;
    o.ignoreCones = o.ignoreVolumes = false;
    o.ignoreClock = true;
    if (Search(t, o).found) return "every safe way takes longer than the time limit";
    return "every way meets a cone or a hazard (several together)";
}

}  // namespace

// Both values are passed whatever the format holds; printf ignores surplus arguments, so a format
// with one conversion works. The conversions must take doubles, and text beyond 159 characters is
// cut off.
std::string Fmt(const char* f, double a, double b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// This is the stroke for reading, rounded to hundredths: 1.23456 becomes 1.23. Rounding is done in
// double because a float 1.23 widened to double would print with a long tail of digits.
// StrokeSteps keeps the unrounded points, and that is the form that gets played.
ink::Json StrokeJson(const std::vector<ink::Vec3>& w, const Timing& timing) {
    ink::Json pts = ink::Json::array();
    for (size_t i = 0; i < w.size(); ++i) {
        if (i == 0) pts.push_back("start");
        else if (i + 1 == w.size()) pts.push_back("finish");
        else pts.push_back(ink::Json::array({std::round(double(w[i].x) * 100) / 100, std::round(double(w[i].z) * 100) / 100}));
    }
    return {{"stroke", pts}, {"pace", timing.pace}, {"release", std::round(timing.release * 100) / 100}};
}

Result Solve(const Setup& setup, const MapRef& map, const Timing& asked, bool leastInk) {
    Result r;
    Timeline t;
    try {
        // With 0 draw frames the recorder assumes the straight stroke from start to finish. The
        // release in t.timing may therefore be later than the one asked for, and the code below
        // uses t.timing.
        t = Record(setup, map, asked, 0);
    } catch (const std::exception& ex) {
        r.line = std::string("unsolved: the map does not play: ") + ex.what();
        return r;
    }
    // What the search cannot see it must say: an element that declares no role.
    std::string unknown;
    for (auto& u : t.undeclared) unknown += (unknown.empty() ? "; the search knows nothing of " : ", ") + u;
    // Kept margins first, then tighter or wider ones and a finer lattice: what the
    // search thinks is safe, the game decides.
    std::vector<PlanOptions> tries(5);
    tries[1].margin = 0.45f, tries[1].window = 0.4f;
    tries[2].margin = 0.15f, tries[2].window = 0.15f;
    tries[3].margin = 0.3f, tries[3].window = 0.25f, tries[3].spacing = 0.25f, tries[3].reach = 1.6f;
    tries[4].margin = 0.05f, tries[4].window = 0.05f;
    // A boss's volleys are dodged by the beat: the walk runs late or early against it.
    if (!t.turrets.empty()) {
        // Resizing keeps the five sets above and adds two with default values, which the next
        // lines adjust.
        tries.resize(7);
        tries[5].margin = 0.45f, tries[5].window = 0.7f;
        tries[6].margin = 0.6f, tries[6].window = 1.0f;
    }
    bool debug = std::getenv("SOLVER_DEBUG") != nullptr;
    if (debug) {
        std::fprintf(stderr, "%s: grid %dx%d, speed %.2f, limit %.0f s, toilet needs %u, release %.2f s at %.1f/s\n",
                     map.path.c_str(), t.nx, t.nz, t.speed, t.timeLimit, t.toiletNeeds, t.timing.release, t.timing.pace);
        for (auto& h : t.hazards) std::fprintf(stderr, "  hazard %s %s offBy %u guard %d\n", h.what.c_str(), h.path.c_str(), h.offBy, h.guard);
        for (auto& tr : t.turrets) {
            std::fprintf(stderr, "  turret %s at [%.1f %.1f] muzzle %.2f speed %.1f volleys", tr.path.c_str(), tr.pos.x, tr.pos.y,
                         tr.muzzle, tr.speed);
            for (float v : tr.times) std::fprintf(stderr, " %.2f", v);
            std::fprintf(stderr, "\n");

        }
        for (auto& p : t.pickups)
            std::fprintf(stderr, "  pickup %s %s flag %d needs %u box [%.1f %.1f %.1f %.1f]\n", p.what.c_str(), p.path.c_str(), p.flag,
                         p.needs, p.box.x0, p.box.z0, p.box.x1, p.box.z1);
    }
    int runs = 0;
    std::string lastFail;
    bool anyPlan = false;
    std::vector<std::vector<ink::Vec3>> tried;
    float bestLen = 0;
    // A stroke that takes longer to draw than the release leaves is searched again from
    // the later release it can make, with the world as it is then.
    for (int pass = 0; pass < 3; ++pass) {
        // Holds the fewest frames among the strokes that could not be drawn in time during this
        // pass; 0 means there were none.
        int tooLong = 0;
        for (auto& o : tries) {
            Plan found = Search(t, o);
            if (!found.found) continue;
            anyPlan = true;
            // The stroke with fewest waypoints first, then the walk as the search found it.
            for (int variant = 0; variant < 2; ++variant) {
                Plan p = found;
                if (variant == 1) p.waypoints = p.searched;
                int frames = DrawFrames(p.waypoints, t.timing.pace, t.dt);
                // The release may itself come from EarliestRelease, so the small tolerance keeps
                // rounding from rejecting a stroke that just fits.
                if (EarliestRelease(frames, t.dt) > t.timing.release + 1e-6) {
                    // With a release of 1.0 s at 1/60 s a frame, a stroke of 70 frames needs 72/60
                    // = 1.2 s and is put off. If another needs 90, the 70 is kept, so the next
                    // recording moves the release no further than the shorter one needs.
                    tooLong = tooLong ? std::min(tooLong, frames) : frames;
                    continue;
                }
                // Different options can lead to the same points, and the two variants can be equal
                // as well. Playing means starting a whole game, so repeats are dropped here.
                bool again = false;
                for (auto& w : tried)
                    again |= (w.size() == p.waypoints.size() &&
                              std::equal(w.begin(), w.end(), p.waypoints.begin(), [](ink::Vec3 a, ink::Vec3 b) { return a == b; }));
                if (again) continue;
                // Looking for the least ink: a stroke no shorter than the best so far cannot beat it.
                float len = 0;
                for (size_t k = 1; k < p.waypoints.size(); ++k)
                    len += std::hypot(p.waypoints[k].x - p.waypoints[k - 1].x, p.waypoints[k].z - p.waypoints[k - 1].z);
                if (r.solved && len >= bestLen) continue;
                tried.push_back(p.waypoints);
                ++runs;
                Verdict v = Verify(setup, map, p.waypoints, t.timing);
                if (debug)
                    std::fprintf(stderr, "  try margin %.2f window %.2f release %.2f: %s -> %s %s\n", o.margin, o.window,
                                 t.timing.release, ink::DumpJson(StrokeJson(p.waypoints, t.timing)["stroke"], -1).c_str(),
                                 v.state.c_str(), v.why.c_str());
                // A later winner must take strictly less ink to replace the one kept; on a tie the
                // earlier stays.
                if (v.won && r.solved && v.ink >= r.ink) continue;
                if (v.won) {
                    r.solved = true;
                    r.ink = v.ink;
                    // Element 0 is the stroke step; the step that waits for the level's end is
                    // left out.
                    r.played = StrokeSteps(p.waypoints, t.timing)[0];
                    r.timeLeft = v.timeLeft;
                    r.timeLimit = t.timeLimit;
                    bestLen = len;
                    r.release = t.timing.release;
                    r.stroke = StrokeJson(p.waypoints, t.timing);
                    // The start and finish are not counted, so a stroke of five points is reported
                    // with 3 waypoints.
                    r.line = "solved: " + std::to_string(p.waypoints.size() - 2) + " waypoints, released " +
                             Fmt("%.2f s", t.timing.release) + " after the load, walk " + Fmt("%.1f s", p.time) + " of " +
                             Fmt("%.0f s", t.timeLimit) + ", " + std::to_string(runs) + " run" + (runs > 1 ? "s" : "") +
                             ": " + ink::DumpJson(r.stroke["stroke"], -1) + unknown;
                    if (!leastInk) return r;
                    r.line += ", ink " + std::to_string(v.ink);
                    continue;
                }
                lastFail = (v.ran ? v.state : "run failed") + Fmt(" at [%.1f, %.1f]", v.where.x, v.where.z) +
                           Fmt(" released %.2f s after the load", t.timing.release) +
                           (v.why.empty() ? "" : " (log: " + v.why + ")");
            }
        }
        // With no stroke put off for its drawing time there is no later release to record, so more
        // passes would have nothing new to search.
        if (!tooLong) break;
        try {
            t = Record(setup, map, asked, tooLong);
        } catch (const std::exception& ex) {
            // The assignment has not happened when Record throws, so `t` still holds the previous
            // timeline for Diagnose, and a winner found earlier is still returned.
            break;
        }
    }
    if (r.solved) return r;
    if (anyPlan)
        r.line = "unsolved: " + std::to_string(runs) + " planned stroke" + (runs > 1 ? "s" : "") +
                 " did not win in the game; last: " + lastFail;
    else
        r.line = "unsolved: " + Diagnose(t, tries[0]);
    r.line += unknown;
    return r;
}

}  // namespace solver
