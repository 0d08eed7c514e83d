// Automatic solver: for every shipped map (or the maps named on the command line) it
// learns where the level's cones and hazards will be, searches a stroke that walks past
// them in time, taking the pickups and switches the gates need, and plays the stroke in
// a real scripted run. Prints one line per map and the share of maps solved.
//
//   build/tools/solver --ink-par [maps/mapN.json ...]   writes each map's ink par beside it
//   build/tools/solver [--assets DIR] [--jobs N] [--strokes DIR] [--release T] [--pace P] [maps/mapN.json ...]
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
#include "tools/solver/pool.h"
#include "tools/solver/solve.h"
#include "tools/solver/sweep.h"
#include "tools/solver/session.h"
#include "tools/solver/timeline.h"

namespace solver {
namespace {

// An empty setup.assets falls back to the INKWAY_DEFAULT_ASSETS folder fixed at build time. Map
// paths, the configuration and the ink par files are all resolved against this root.
std::filesystem::path AssetsRoot(const Setup& setup) {
    return setup.assets.empty() ? std::filesystem::path(INKWAY_DEFAULT_ASSETS) : std::filesystem::path(setup.assets);
}

// The whole file is read into memory before parsing. The stream is not checked here, so a file
// that cannot be opened reaches ParseJson as empty text.
ink::Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ink::ParseJson(ss.str());
}

// A map the search's strokes cannot win is measured on its reference stroke.
void ByReference(const Setup& setup, const MapRef& map, Result& r) {
    // Swaps the last five characters for the new ending: "maps/map3.json" becomes
    // "maps/map3.solution.json". A path of five characters or fewer is used unchanged.
    std::string ref = map.path.size() > 5 ? map.path.substr(0, map.path.size() - 5) + ".solution.json" : map.path;
    // A missing or unreadable reference, or a run that throws, is swallowed: r is written only
    // after a win, so the search's own unsolved result then stands.
    try {
        ink::Json stroke = ReadJson(AssetsRoot(setup) / ref);
        // The script runs in order: 10 frames pass first, then the stroke is drawn, then the run
        // continues until it is over or the timeout of 60 is reached.
        Verdict v = VerifySteps(setup, map, ink::Json::array({ink::Json{{"frames", 10}}, stroke, ink::Json{{"until", "over"}, {"timeout", 60}}}));
        if (!v.won) return;
        r.solved = true;
        r.ink = v.ink;
        r.timeLeft = v.timeLeft;
        // Both fields get the reference because they feed different outputs: --strokes saves
        // stroke, while the ink par file records played.
        r.stroke = r.played = stroke;
        // The search's failure text is read before the assignment replaces it, so the new line
        // still tells why no searched stroke won.
        r.line = "solved by its reference stroke only (" + r.line + "), ink " + std::to_string(v.ink);
    } catch (const std::exception&) {
    }
}

// The map's ink par, beside it: the least ink a winning stroke took, with the margin.
void WriteInkPar(const Setup& setup, const std::string& map, const Result& r, float margin) {
    // Only a real .json ending is cut off, so "maps/map3.json" gives "maps/map3.ink.json", and a
    // name without it just gets the new ending appended.
    std::string rel = map.size() > 5 && map.ends_with(".json") ? map.substr(0, map.size() - 5) : map;
    std::filesystem::path file = AssetsRoot(setup) / (rel + ".ink.json");
    // Rounds up, so the par never falls below ink times margin: with 1.25, 81 ink gives 101.25 and
    // a par of 102. The tiny subtraction stops a product a hair above a whole number from costing
    // one more; 80 ink stays at 100.
    int par = int(std::ceil(double(r.ink) * margin - 1e-6));
    // One key a line, the stroke on one: a re-run shows in a diff as the numbers it changed.
    std::ofstream out(file);
    out << "{\n \"inkPar\": " << par << ",\n \"ink\": " << r.ink << ",\n \"margin\": " << ink::DumpJson(margin)
        << ",\n \"timeLeft\": " << ink::DumpJson(r.timeLeft) << ",\n \"stroke\": " << ink::DumpJson(r.played, -1) << "\n}\n";
    // A stream that failed to open stays failed through the writes, so this one test covers that
    // case as well as a write error already noticed.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Keeps the configuration's order, which matters because a map's position in this list becomes its
// index. A configuration without "levels" gives an empty list.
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

// Strict number parsing for the options, with both bounds inclusive. It also serves values that
// are not times, such as --pace and --lazy-from.
double Seconds(const std::string& option, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test because strtod would return 0 with nothing left over. *end
    // rejects trailing characters, as in "2s", and isfinite rejects "nan", which would pass both
    // range comparisons.
    if (text.empty() || *end || !std::isfinite(v) || v < lo || v > hi)
        throw std::runtime_error(option + " takes a number from " + Fmt("%g to %g", lo, hi) + ", not \"" + text + "\"");
    return v;
}

int Main(int argc, char** argv) {
    Setup setup;
    Timing timing;
    int jobs = 2;
    bool sweep = false, lazyStrokes = false;
    SweepOptions sweepOptions;
    double from = 0, to = 20, every = 0.5;
    std::vector<double> times;
    std::string strokes;
    bool inkPar = false;
    std::vector<std::string> named;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read that value as an option or a map name.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--assets") setup.assets = value();
        else if (a == "--jobs") jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--strokes") strokes = value();
        else if (a == "--ink-par") inkPar = true;
        else if (a == "--release") timing.release = Seconds(a, value(), 0, 3600);
        else if (a == "--pace") timing.pace = Seconds(a, value(), 0.6, 600);
        else if (a == "--sweep") sweep = true;
        else if (a == "--lazy-strokes") lazyStrokes = true;
        else if (a == "--from") from = Seconds(a, value(), 0, 3600);
        else if (a == "--to") to = Seconds(a, value(), 0, 3600);
        else if (a == "--every") every = Seconds(a, value(), 0.05, 3600);
        else if (a == "--times") {
            // Each comma-separated item is checked on its own: "0,2.5,4" adds three times, and an
            // empty item between two commas is an error.
            std::stringstream list(value());
            for (std::string item; std::getline(list, item, ',');) times.push_back(Seconds(a, item, 0, 3600));
        } else if (a == "--lazy-times") {
            std::stringstream list(value());
            for (std::string item; std::getline(list, item, ',');) sweepOptions.lazyTimes.push_back(Seconds(a, item, 0, 3600));
        } else if (a == "--lazy-from") sweepOptions.lazyFrom = int(Seconds(a, value(), 1, 10000)) - 1;
        else if (a == "--report") sweepOptions.report = value();
        else if (a == "--help" || a == "-h") {
            std::printf("usage: solver [--assets DIR] [--jobs N] [--strokes DIR] [--release T] [--pace P] [maps/mapN.json ...]\n"
                        "       solver --sweep [--from T] [--to T] [--every S | --times T,T,...] [--lazy-from N]\n"
                        "              [--lazy-times T,T,...] [--report FILE] [--pace P] [--jobs N] [maps/mapN.json ...]\n"
                        "  --release T  lift the stroke T seconds after the level's load (default 2; a stroke that\n"
                        "               cannot be drawn by then is lifted as soon as it is drawn)\n"
                        "  --pace P     draw at P units a second (default 6, a finger's pace)\n"
                        "  --sweep      solve every map at every release time from --from (0) to --to (20) s\n"
                        "               every --every (0.5) s, or at the --times listed, and play the lazy\n"
                        "               strokes at each (or at the --lazy-times) from level --lazy-from (4)\n"
                        "               of the play order on;\n"
                        "               prints ratio fair_release_times, lazy_strokes_lost and solved\n"
                        "  --report F   also write the figures and the shortfalls to F (Markdown)\n"
                        "  --lazy-strokes  print each map's lazy strokes (a JSON line a map) and stop\n"
                        "  --ink-par    play every stroke found, keep the winner taking the least ink (a map\n"
                        "               none wins: its reference stroke) and write the map's ink par beside\n"
                        "               it (maps/mapN.ink.json): that ink times the configuration's inkParMargin\n");
            return 0;
        } else if (!a.empty() && a[0] == '-') throw std::runtime_error("unknown option " + a);
        else named.push_back(a);
    }
    // Needed even when maps are named on the command line, since each map's index and the fallback
    // index come from the full list.
    std::vector<std::string> levels = ListedLevels(setup);
    float margin = ReadJson(AssetsRoot(setup) / "config/asset_manager.json").value("inkParMargin", 1.25f);
    std::vector<MapRef> maps;
    for (auto& n : named.empty() ? levels : named) {
        // The index starts one past the last level and keeps that value for a map the
        // configuration does not list: with 40 levels, such a map gets 40.
        MapRef m{n, int(levels.size())};
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == n) m.index = int(i);
        maps.push_back(m);
    }
    // Tested before --sweep, so this mode wins when both are given, and nothing is solved.
    if (lazyStrokes) {
        // One JSON line a map: its lazy strokes as scripted-run points.
        std::vector<std::string> errors;
        // shapes and errors are both read by map position, so entry i of each belongs to maps[i].
        auto shapes = LazyShapes(setup, maps, timing.pace, jobs, errors);
        for (size_t i = 0; i < maps.size(); ++i) {
            ink::Json strokes = ink::Json::array();
            for (auto& l : shapes[i]) strokes.push_back({{"name", l.name}, {"stroke", StrokeJson(l.waypoints, timing)["stroke"]}});
            ink::Json line{{"map", maps[i].path}, {"strokes", strokes}};
            if (!errors[i].empty()) line["error"] = errors[i];
            std::printf("%s\n", line.dump().c_str());
        }
        return 0;
    }
    if (sweep) {
        // Listed --times replace the grid entirely. Each time is computed from k instead of by
        // repeated adding, so rounding does not build up, and the 1e-9 keeps the end point in: 0
        // to 20 every 0.5 gives 41 times. If from lies beyond to, the list stays empty.
        if (times.empty())
            for (int k = 0; from + k * every <= to + 1e-9; ++k) times.push_back(from + k * every);
        sweepOptions.times = times;
        sweepOptions.pace = timing.pace;
        sweepOptions.jobs = jobs;
        // The sweep's return value becomes the program's exit code.
        return RunSweep(setup, maps, sweepOptions);
    }
    auto began = std::chrono::steady_clock::now();
    // Workers hand back only text, so each Result is turned into JSON here and rebuilt in the loop
    // below. The keys on both sides must match.
    std::vector<std::string> got = RunInProcesses(maps.size(), jobs, [&](size_t i) {
        Result r;
        try {
            r = Solve(setup, maps[i], timing, inkPar);
            // The reference stroke is tried only for ink pars; a plain run reports such a map as
            // unsolved.
            if (inkPar && !r.solved) ByReference(setup, maps[i], r);
        } catch (const std::exception& ex) {
            // An error on one map becomes that map's result line, so the remaining maps are still
            // solved.
            r.line = std::string("unsolved: ") + ex.what();
        }
        return ink::Json{{"solved", r.solved}, {"line", r.line}, {"stroke", r.stroke}, {"played", r.played}, {"ink", r.ink}, {"timeLeft", r.timeLeft}}.dump();
    });
    int solved = 0;
    for (size_t i = 0; i < maps.size(); ++i) {
        std::string text = got[i];
        Result r;
        try {
            ink::Json j = ink::ParseJson(text);
            r.solved = j["solved"].get<bool>();
            r.line = j["line"].get<std::string>();
            r.stroke = j["stroke"];
            r.played = j["played"];
            r.ink = j["ink"].get<int>();
            r.timeLeft = j["timeLeft"].get<float>();
        } catch (const std::exception&) {
            // Reached when the text cannot be parsed or lacks a usable field, for example when a
            // worker returned no complete result.
            r.line = "unsolved: the solver stopped on this map";
        }
        solved += r.solved;
        // Printing waits until every map is done, so lines follow the order of maps, not the order
        // in which workers finish.
        std::printf("%-22s %s\n", maps[i].path.c_str(), r.line.c_str());
        if (r.solved && !strokes.empty()) {
            std::filesystem::create_directories(strokes);
            std::string base = std::filesystem::path(maps[i].path).stem().string();
            // Only the file's stem is kept, so "maps/map3.json" is saved as "map3.solver.json"
            // directly in the strokes folder.
            std::ofstream(std::filesystem::path(strokes) / (base + ".solver.json")) << ink::DumpJson(r.stroke, 1) << "\n";
        }
        if (r.solved && inkPar) {
            // Zero ink would produce a par of 0, so such a win is reported and no file is written.
            if (r.ink > 0) WriteInkPar(setup, maps[i].path, r, margin);
            else std::printf("%-22s no ink par written: the winning run took no stroke\n", maps[i].path.c_str());
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("solved %d of %zu maps in %.0f s\n", solved, maps.size(), secs);
    // The guard avoids dividing zero by zero when there are no maps. Solving 9 of 12 prints 0.750.
    std::printf("ratio solved: %.3f\n", maps.empty() ? 0.0 : double(solved) / double(maps.size()));
    // Unsolved maps do not change the exit code; callers must read the ratio.
    return 0;
}

}  // namespace
}  // namespace solver

int main(int argc, char** argv) {
    try {
        // Bad options, configuration errors and failed ink par writes all surface here as
        // exceptions, giving one message on stderr and exit code 2.
        return solver::Main(argc, argv);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "solver: %s\n", ex.what());
        return 2;
    }
}
