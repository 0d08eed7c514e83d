// Automatic solver: for every shipped map (or the maps named on the command line) it
// learns where the level's cones and hazards will be, searches a stroke that walks past
// them in time, taking the pickups and switches the gates need, and plays the stroke in
// a real scripted run. Prints one line per map and the share of maps solved.
//
//   build/tools/solver [--assets DIR] [--jobs N] [--strokes DIR] [maps/mapN.json ...]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "tools/solver/planner.h"
#include "tools/solver/session.h"
#include "tools/solver/timeline.h"

namespace solver {
namespace {

// Finds a winning stroke for each requested map and reports the result. Main forks one child per
// map, up to a set number at once; the child runs Solve, which records the level, plans strokes
// with several safety margins and plays them until one wins. If no plan is found, Diagnose repeats
// the search with obstacles left out to name the cause. A Result travels from child to parent as
// JSON through a pipe, and the parent prints the results in map order once the children are done.
struct Result {
    bool solved = false;
    std::string line;    // what is printed after the map's name
    ink::Json stroke;    // the winning stroke step
};

// Formats one or two numbers. A format with a single conversion ignores `b`, and text beyond 159
// characters is cut off.
std::string Fmt(const char* f, double a, double b = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// Bit i of `bits` stands for t.flags[i], so 5 gives the names of flags 0 and 2 joined by " or ".
// The shift needs fewer than 33 flags.
std::string FlagList(const Timeline& t, uint32_t bits) {
    std::string s;
    for (size_t i = 0; i < t.flags.size(); ++i)
        if (bits & (1u << i)) s += (s.empty() ? "" : " or ") + t.flags[i];
    return s;
}

// Whether any pickup that sets one of `bits` can be walked to at all.
bool AnyReachable(const Timeline& t, uint32_t bits) {
    for (auto& p : t.pickups)
        if ((bits >> p.flag) & 1u)
            if (FloorReaches(t, p.box)) return true;
    return false;
}

// Why no stroke was found: the search again with one kind of obstacle left out.
std::string Diagnose(const Timeline& t, const PlanOptions& base) {
    PlanOptions o = base;
    // No clock, cones or volumes: only the floor and what the toilet needs are left, so failure
    // here is about the layout.
    o.ignoreClock = true;
    o.ignoreCones = o.ignoreVolumes = true;
    if (!Search(t, o).found) {
        if (t.toiletNeeds) return "the toilet needs its button, and no walk on the floor takes it and reaches the finish";
        return "no way on the floor from the start to the finish";
    }
    // Starts again from `base`, which puts the clock back; only the time limit can now make the
    // difference.
    o = base;
    o.ignoreCones = o.ignoreVolumes = true;
    if (!Search(t, o).found) return "the finish cannot be reached within the time limit even with no hazard on the way";
    // Volumes count again and cones are still left out. Success here means the cones were what
    // blocked the way.
    o = base;
    o.ignoreCones = true;
    if (Search(t, o).found) return "every way to the finish is seen by a cone within the time limit";
    // Which volume stands in the way: the first one whose absence opens a way.
    for (size_t h = 0; h < t.hazards.size(); ++h) {
        // Cones are skipped because leaving out all of them at once has just failed.
        if (t.hazards[h].cone) continue;
        o = base;
        // Names one hazard by its index in t.hazards; the cones and the other volumes still count.
        o.ignoreHazard = int(h);
        if (!Search(t, o).found) continue;
        const Hazard& hz = t.hazards[h];
        std::string why = "every way runs into the " + hz.what + " " + hz.path;
        // A nonzero `offBy` holds the flags that switch this hazard off, so the message also says
        // whether their pickups can be walked to.
        if (hz.offBy) {
            std::string need = FlagList(t, hz.offBy);
            why += AnyReachable(t, hz.offBy) ? " (its " + need + " cannot be taken in time on a safe way)"
                                             : ": the gate needs the " + need + ", which cannot be reached";
        }
        return why;
    }
    // No single volume was to blame. Dropping only the clock separates a way that is too slow from
    // one that is blocked by several things.
    o = base;
    o.ignoreCones = o.ignoreVolumes = false;
    o.ignoreClock = true;
    if (Search(t, o).found) return "every safe way takes longer than the time limit";
    return "every way meets a cone or a hazard (several together)";
}

// Writes the first and last waypoints as words, so the stroke refers to the map's own start and
// finish rather than to numbers. The points between become [x, z]; height is dropped.
ink::Json StrokeJson(const std::vector<ink::Vec3>& w, float step) {
    ink::Json pts = ink::Json::array();
    for (size_t i = 0; i < w.size(); ++i) {
        if (i == 0) pts.push_back("start");
        else if (i + 1 == w.size()) pts.push_back("finish");
        else pts.push_back(ink::Json::array({std::round(double(w[i].x) * 100) / 100, std::round(double(w[i].z) * 100) / 100}));
    }
    return {{"stroke", pts}, {"step", step}};
}

Result Solve(const Setup& setup, const MapRef& map) {
    Result r;
    Timeline t;
    try {
        t = Record(setup, map);
    } catch (const std::exception& ex) {
        // A map that cannot be recorded becomes a result line, not an error, because there is
        // nothing to plan on.
        r.line = std::string("unsolved: the map does not play: ") + ex.what();
        return r;
    }
    // Kept margins first, then tighter or wider ones and a finer lattice: what the
    // search thinks is safe, the game decides.
    std::vector<PlanOptions> tries(5);
    tries[1].margin = 0.45f, tries[1].window = 0.4f;
    tries[2].margin = 0.15f, tries[2].window = 0.15f;
    tries[3].margin = 0.3f, tries[3].window = 0.25f, tries[3].spacing = 0.25f, tries[3].reach = 1.6f;
    tries[4].margin = 0.05f, tries[4].window = 0.05f;
    // Setting the variable to any value, even an empty one, turns this on. It prints to stderr, so
    // the result lines on stdout stay as they are.
    bool debug = std::getenv("SOLVER_DEBUG") != nullptr;
    if (debug) {
        std::fprintf(stderr, "%s: grid %dx%d, speed %.2f, limit %.0f s, toilet needs %u, hold %d\n", map.path.c_str(), t.nx,
                     t.nz, t.speed, t.timeLimit, t.toiletNeeds, t.hold);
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
    // Separates "plans were found but lost in the game" from "no plan at all"; only the second is
    // worth a diagnosis.
    bool anyPlan = false;
    std::vector<std::vector<ink::Vec3>> tried;
    for (auto& o : tries) {
        Plan found = Search(t, o);
        if (!found.found) continue;
        anyPlan = true;
      // The stroke with fewest waypoints first, then the walk as the search found it.
      for (int variant = 0; variant < 2; ++variant) {
        Plan p = found;
        if (variant == 1) p.waypoints = p.searched;
        bool again = false;
        // Different margins often lead to the same path, and a scripted run is costly. Waypoints
        // must match exactly to count as already tried.
        for (auto& w : tried) again |= (w.size() == p.waypoints.size() && std::equal(w.begin(), w.end(), p.waypoints.begin(), [](ink::Vec3 a, ink::Vec3 b) { return a == b; }));
        if (again) continue;
        tried.push_back(p.waypoints);
        ++runs;
        // The search works on a recorded model of the level; this run has the final say.
        Verdict v = Verify(setup, map, p.waypoints, t.step, t.hold);
        if (debug)
            std::fprintf(stderr, "  try margin %.2f window %.2f: %s -> %s %s\n", o.margin, o.window,
                         ink::DumpJson(StrokeJson(p.waypoints, t.step)["stroke"], -1).c_str(), v.state.c_str(), v.why.c_str());
        if (v.won) {
            r.solved = true;
            r.stroke = StrokeJson(p.waypoints, t.step);
            // The start and finish are in the list but are not counted as waypoints, hence the -
            // 2.
            r.line = "solved: " + std::to_string(p.waypoints.size() - 2) + " waypoints, walk " + Fmt("%.1f s", p.time) +
                     " of " + Fmt("%.0f s", t.timeLimit) + ", " + std::to_string(runs) + " run" + (runs > 1 ? "s" : "") +
                     ": " + ink::DumpJson(r.stroke["stroke"], -1);
            // The first win ends the search, so the order of `tries` decides which stroke is
            // reported.
            return r;
        }
        // Overwritten by each loss, so the final line tells of the last stroke played.
        lastFail = (v.ran ? v.state : "run failed") + Fmt(" at [%.1f, %.1f]", v.where.x, v.where.z) +
                   (v.why.empty() ? "" : " (log: " + v.why + ")");
      }
    }
    if (anyPlan)
        r.line = "unsolved: " + std::to_string(runs) + " planned stroke" + (runs > 1 ? "s" : "") +
                 " did not win in the game; last: " + lastFail;
    else
        r.line = "unsolved: " + Diagnose(t, tries[0]);
    return r;
}

// Falls back to the assets folder set at build time when none was given. A configuration without
// "levels" gives an empty list.
std::vector<std::string> ListedLevels(const Setup& setup) {
    std::filesystem::path root = setup.assets.empty() ? std::filesystem::path(INKWAY_DEFAULT_ASSETS) : std::filesystem::path(setup.assets);
    std::ifstream in(root / "config/asset_manager.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> out;
    ink::Json j = ink::ParseJson(ss.str());
    for (auto& l : j.value("levels", ink::Json::array())) out.push_back(l.get<std::string>());
    return out;
}

int Main(int argc, char** argv) {
    Setup setup;
    int jobs = 2;
    std::string strokes;
    std::vector<std::string> named;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read the value as an
        // option or a map name.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--assets") setup.assets = value();
        else if (a == "--jobs") jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--strokes") strokes = value();
        else if (a == "--help" || a == "-h") {
            std::printf("usage: solver [--assets DIR] [--jobs N] [--strokes DIR] [maps/mapN.json ...]\n");
            return 0;
        } else if (!a.empty() && a[0] == '-') throw std::runtime_error("unknown option " + a);
        else named.push_back(a);
    }
    // Read even when maps are named, because a named map still needs its position in this list.
    std::vector<std::string> levels = ListedLevels(setup);
    std::vector<MapRef> maps;
    for (auto& n : named.empty() ? levels : named) {
        // Begins with the number of levels, one past the last position; a map that is not listed
        // keeps that value.
        MapRef m{n, int(levels.size())};
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == n) m.index = int(i);
        maps.push_back(m);
    }
    auto began = std::chrono::steady_clock::now();
    // One process per map: the game's bus and singletons belong to one level at a time.
    std::vector<Result> results(maps.size());
    std::map<pid_t, std::pair<size_t, int>> running;  // pid -> (map, read end)
    // Children finish in any order, so their text is kept by map index and printed later in the
    // order asked for.
    std::map<size_t, std::string> got;
    size_t next = 0;
    // Waits for whichever child ends first, reads its pipe to the end and frees its slot. A pid
    // that is not in `running` is ignored.
    auto collect = [&]() {
        int status = 0;
        pid_t pid = wait(&status);
        if (pid <= 0) return;
        auto it = running.find(pid);
        if (it == running.end()) return;
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(it->second.second, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
        close(it->second.second);
        got[it->second.first] = text;
        running.erase(it);
    };
    while (next < maps.size() || !running.empty()) {
        // Fills the free slots first; `continue` comes back here until `jobs` children run or no
        // map is left, and only then does the loop wait.
        if (next < maps.size() && int(running.size()) < jobs) {
            int fd[2];
            if (pipe(fd) != 0) throw std::runtime_error("no pipe");
            // Empties the output buffer before the fork, so the child does not inherit a copy of
            // unprinted text.
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid == 0) {
                close(fd[0]);
                Result r;
                try {
                    r = Solve(setup, maps[next]);
                } catch (const std::exception& ex) {
                    // Caught inside the child so that the failure still travels through the pipe
                    // as this map's line.
                    r.line = std::string("unsolved: ") + ex.what();
                }
                ink::Json out{{"solved", r.solved}, {"line", r.line}, {"stroke", r.stroke}};
                std::string s = out.dump();
                size_t off = 0;
                // A write may accept only part of the text, so it resumes at `off`. On an error it
                // gives up and the parent receives cut-off JSON.
                while (off < s.size()) {
                    ssize_t w = write(fd[1], s.data() + off, s.size() - off);
                    if (w <= 0) break;
                    off += size_t(w);
                }
                close(fd[1]);
                // Leaves without running the exit handlers and static destructors copied from the
                // parent.
                _exit(0);
            }
            // The parent must drop its copy of the write end before the next fork. While any copy
            // stays open, reading in `collect` would never reach the end of the data.
            close(fd[1]);
            running[pid] = {next, fd[0]};
            ++next;
            continue;
        }
        collect();
    }
    int solved = 0;
    for (size_t i = 0; i < maps.size(); ++i) {
        std::string text = got[i];
        Result r;
        try {
            ink::Json j = ink::ParseJson(text);
            r.solved = j["solved"].get<bool>();
            r.line = j["line"].get<std::string>();
            r.stroke = j["stroke"];
        } catch (const std::exception&) {
            // Reached, for example, when a child dies before sending its JSON. The other maps
            // still get their lines.
            r.line = "unsolved: the solver stopped on this map";
        }
        solved += r.solved;
        std::printf("%-22s %s\n", maps[i].path.c_str(), r.line.c_str());
        if (r.solved && !strokes.empty()) {
            std::filesystem::create_directories(strokes);
            // maps/map3.json is saved as map3.solver.json, so two maps with the same file name in
            // different folders would share one output.
            std::string base = std::filesystem::path(maps[i].path).stem().string();
            std::ofstream(std::filesystem::path(strokes) / (base + ".solver.json")) << ink::DumpJson(r.stroke, 1) << "\n";
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("solved %d of %zu maps in %.0f s\n", solved, maps.size(), secs);
    // With no maps the ratio is given as 0 instead of dividing by zero; 3 of 4 prints 0.750.
    std::printf("ratio solved: %.3f\n", maps.empty() ? 0.0 : double(solved) / double(maps.size()));
    // Unsolved maps do not change the exit code; scripts have to read the ratio line.
    return 0;
}

}  // namespace
}  // namespace solver

// Bad options and other errors thrown by Main arrive here and exit with 2.
int main(int argc, char** argv) {
    try {
        return solver::Main(argc, argv);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "solver: %s\n", ex.what());
        return 2;
    }
}
