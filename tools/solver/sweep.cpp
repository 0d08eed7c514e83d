/*
 * Measures how fair the maps are by running the solver for each map and release time, and by
 * replaying lazy strokes that ought to lose. LazyShapes first reads those strokes from the floors.
 * RunSweep then lays out one flat list of jobs, spreads it over child processes and gets a small
 * JSON answer back for each. The answers line up with the jobs by index, and from them come the
 * lines per map, the grouped shortfalls, the ratios and the optional report.
 */
#include "tools/solver/sweep.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/json.h"
#include "tools/solver/lazy.h"
#include "tools/solver/pool.h"
#include "tools/solver/solve.h"
#include "tools/solver/timeline.h"

namespace solver {

namespace {

struct Job {
    size_t map = 0;
    // An index into the solver's release times for a solver job, but into the lazy times for a
    // lazy one.
    size_t time = 0;
    int lazy = -1;  // -1: the solver; else the lazy stroke's index
};

// Height is dropped here and comes back as 0 in FromPoints; the pair carries strokes from a child
// process to the parent as text.
ink::Json Points(const std::vector<ink::Vec3>& w) {
    ink::Json a = ink::Json::array();
    for (auto& p : w) a.push_back(ink::Json::array({p.x, p.z}));
    return a;
}

std::vector<ink::Vec3> FromPoints(const ink::Json& a) {
    std::vector<ink::Vec3> w;
    for (auto& p : a) w.push_back({p[0].get<float>(), 0, p[1].get<float>()});
    return w;
}

// Rounds to hundredths and lets %g drop trailing zeros: 4.0 gives "4" and 0.333 gives "0.33".
std::string Secs(double t) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::round(t * 100) / 100);
    return b;
}

// "0-4, 9.5-20 s" for the times of a sorted list, runs of neighbours of `all` joined.
std::string Ranges(const std::vector<size_t>& idx, const std::vector<double>& all) {
    // Neighbours are judged by index, not by the gap in seconds. With times 0, 0.5, 1, 1.5, 2 and
    // indices 0, 1, 2, 4 the result is "0-1, 2 s". The indices must be in rising order for runs to
    // be joined.
    std::string s;
    for (size_t i = 0; i < idx.size();) {
        size_t j = i;
        while (j + 1 < idx.size() && idx[j + 1] == idx[j] + 1) ++j;
        s += (s.empty() ? "" : ", ") + Secs(all[idx[i]]) + (j > i ? "-" + Secs(all[idx[j]]) : "");
        i = j + 1;
    }
    return s + " s";
}

// A reason without its figures, to tell which shortfalls are alike.
std::string Kind(const std::string& why) {
    std::string k;
    // Cuts the quoted log and strips digits, dots and hyphens, so "Idle at [1.5, -2.0]" and "Idle
    // at [3.0, 4.5]" compare equal. The cast is needed because isdigit is undefined for negative
    // char values.
    for (char c : why.substr(0, why.find(" (log:")))
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-')) k += c;
    return k;
}

std::string Short(std::string s, size_t n = 260) {
    // The three dots count towards the limit: at 260 the text keeps 257 characters. A limit below
    // 3 would wrap the unsigned subtraction.
    if (s.size() > n) s = s.substr(0, n - 3) + "...";
    return s;
}

}  // namespace

std::vector<std::vector<LazyStroke>> LazyShapes(const Setup& setup, const std::vector<MapRef>& maps, double pace, int jobs,
                                                std::vector<std::string>& errors) {
    // A child's memory is lost to the parent, so the strokes travel back as JSON text.
    std::vector<std::string> got = RunInProcesses(maps.size(), jobs, [&](size_t i) {
        // A release of 0 is moved by the recorder to the earliest one that the straight stroke
        // allows.
        Timeline t = Record(setup, maps[i], {0, pace}, 0);
        ink::Json out = ink::Json::array();
        for (auto& l : LazyStrokes(t)) out.push_back({{"name", l.name}, {"points", Points(l.waypoints)}});
        return out.dump();
    });
    std::vector<std::vector<LazyStroke>> out(maps.size());
    errors.assign(maps.size(), "");
    for (size_t i = 0; i < maps.size(); ++i) {
        try {
            // A bad answer costs just its own map: the reason goes into the slot with the same
            // index and the loop carries on.
            for (auto& l : ink::ParseJson(got[i])) out[i].push_back({l["name"].get<std::string>(), FromPoints(l["points"])});
        } catch (const std::exception&) {
            errors[i] = "the map's floor could not be read for its lazy strokes";
        }
    }
    return out;
}

int RunSweep(const Setup& setup, const std::vector<MapRef>& maps, const SweepOptions& o) {
    auto began = std::chrono::steady_clock::now();
    // Used for the earliest release of the lazy strokes, which are played without recording a
    // timeline; solver jobs take the frame step from theirs. It has to agree with the engine's
    // step for that release to be right.
    const double dt = 1.0 / 60;
    // The lazy strokes of each map that must lose them, from its floor.
    std::vector<MapRef> lazyMaps;
    // Leads from a place in the shorter list of lazy maps back to the place in `maps`. If maps
    // with indices 2, 3 and 4 are swept and lazyFrom is 3, this holds 1 and 2, so shapes[0]
    // belongs to lazy[1].
    std::vector<size_t> lazyIndex;
    for (size_t m = 0; m < maps.size(); ++m)
        if (maps[m].index >= o.lazyFrom) lazyMaps.push_back(maps[m]), lazyIndex.push_back(m);
    std::vector<std::vector<LazyStroke>> lazy(maps.size());
    std::vector<std::string> noShapes(maps.size());
    std::vector<std::string> errors;
    auto shapes = LazyShapes(setup, lazyMaps, o.pace, o.jobs, errors);
    for (size_t i = 0; i < lazyMaps.size(); ++i) {
        lazy[lazyIndex[i]] = shapes[i];
        noShapes[lazyIndex[i]] = errors[i];
    }

    const std::vector<double>& lazyTimes = o.lazyTimes.empty() ? o.times : o.lazyTimes;
    // Two maps at 3 release times, with 4 lazy strokes on the second at 2 lazy times, make 2 x 3 +
    // 4 x 2 = 14 jobs. Times are added in rising index order for each map and stroke, which Ranges
    // depends on later.
    std::vector<Job> jobs;
    for (size_t m = 0; m < maps.size(); ++m) {
        for (size_t k = 0; k < o.times.size(); ++k) jobs.push_back({m, k, -1});
        for (size_t k = 0; k < lazyTimes.size(); ++k)
            for (size_t l = 0; l < lazy[m].size(); ++l) jobs.push_back({m, k, int(l)});
    }
    size_t finished = 0;
    std::vector<std::string> got = RunInProcesses(
        jobs.size(), o.jobs,
        [&](size_t i) {
            // This runs in a child process, so changes to captured variables would not reach the
            // parent; the returned string is the whole result.
            const Job& j = jobs[i];
            Timing timing{o.times[j.time], o.pace};
            if (j.lazy < 0) {
                Result r = Solve(setup, maps[j.map], timing);
                return ink::Json{{"ok", r.solved}, {"release", r.release}, {"line", r.line}}.dump();
            }
            const auto& w = lazy[j.map][size_t(j.lazy)].waypoints;
            timing.release = lazyTimes[j.time];
            // A stroke cannot be lifted before it is drawn, so an early time is pushed back: asked
            // for 0 s, a stroke of 28 frames is released at 0.5 s. The report still files the run
            // under the time asked for.
            timing.release = std::max(timing.release, EarliestRelease(DrawFrames(w, o.pace, dt), dt));
            Verdict v = Verify(setup, maps[j.map], w, timing);
            return ink::Json{{"ok", v.won}, {"release", timing.release}, {"line", v.ran ? v.state : v.why}}.dump();
        },
        [&](size_t, const std::string&) {
            if (++finished % 200 == 0) std::fprintf(stderr, "sweep: %zu of %zu runs\n", finished, jobs.size());
        });

    // lazyFrom counts from 0 while the text counts from 1, so 3 is printed as level 4.
    std::printf("sweep: %zu maps x %zu release times (%s to %s s) at %g units a second; lazy strokes from level %d at %zu\n",
                maps.size(), o.times.size(), o.times.empty() ? "-" : Secs(o.times.front()).c_str(),
                o.times.empty() ? "-" : Secs(o.times.back()).c_str(), o.pace, o.lazyFrom + 1, lazyTimes.size());
    long pairs = 0, fair = 0, lazyRuns = 0, lazyLost = 0;
    int solvedMaps = 0;
    std::ostringstream shortfalls, lazyWins;
    for (size_t m = 0; m < maps.size(); ++m) {
        std::vector<size_t> unfair;
        std::vector<std::string> why(o.times.size());
        std::map<size_t, std::vector<size_t>> won;  // lazy stroke -> times it won
        bool any = false;
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].map != m) continue;
            bool ok = false;
            // Stands for a run whose answer cannot be read; such a run counts as not won, whether
            // it was a solver or a lazy job.
            std::string line = "the run stopped";
            try {
                ink::Json j = ink::ParseJson(got[i]);
                ok = j["ok"].get<bool>();
                line = j["line"].get<std::string>();
            } catch (const std::exception&) {
            }
            if (jobs[i].lazy < 0) {
                ++pairs;
                fair += ok;
                // One fair release time is enough for the map to count as solved, whereas the fair
                // ratio weighs each time separately.
                any |= ok;
                if (!ok) unfair.push_back(jobs[i].time), why[jobs[i].time] = line;
            } else {
                ++lazyRuns;
                lazyLost += !ok;
                if (ok) won[size_t(jobs[i].lazy)].push_back(jobs[i].time);
            }
        }
        solvedMaps += any;
        std::printf("%-22s fair at %zu of %zu release times", maps[m].path.c_str(), o.times.size() - unfair.size(),
                    o.times.size());
        if (!lazy[m].empty()) {
            size_t w = 0;
            // Counts winning runs, not strokes: one stroke that wins at three times adds 3.
            for (auto& [l, ts] : won) w += ts.size();
            std::printf("; %zu lazy strokes, %zu wins", lazy[m].size(), w);
        } else if (!noShapes[m].empty()) {
            std::printf("; %s", noShapes[m].c_str());
        }
        std::printf("\n");
        // Shortfalls grouped by their reason, each with its release times.
        std::vector<std::pair<std::string, std::vector<size_t>>> groups;
        for (size_t k : unfair) {
            std::string kind = Kind(why[k]);
            // Compares with the first member of a group, whose full text also becomes the group's
            // label. Figures in the printed reason thus belong to the group's first release time.
            auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return Kind(why[g.second[0]]) == kind; });
            if (it == groups.end()) groups.push_back({why[k], {k}});
            else it->second.push_back(k);
        }
        for (auto& [line, ks] : groups) {
            std::string s = maps[m].path + " unfair at " + Ranges(ks, o.times) + ": " + Short(line);
            std::printf("  %s\n", s.c_str());
            shortfalls << "- " << s << "\n";
        }
        for (auto& [l, ts] : won) {
            // The winning times index lazyTimes here, while the shortfalls above index o.times;
            // the two lists may differ.
            std::string s = maps[m].path + " lazy stroke \"" + lazy[m][l].name + "\" wins at " + Ranges(ts, lazyTimes) +
                            ": " + ink::DumpJson(Points(lazy[m][l].waypoints), -1);
            std::printf("  %s\n", s.c_str());
            lazyWins << "- " << s << "\n";
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // With nothing to divide by, the fair and solved ratios fall to 0, but the lazy one is 1,
    // since no lazy stroke won. For example, 190 fair of 200 solver runs prints 0.950.
    double rFair = pairs ? double(fair) / double(pairs) : 0, rLazy = lazyRuns ? double(lazyLost) / double(lazyRuns) : 1,
           rSolved = maps.empty() ? 0 : double(solvedMaps) / double(maps.size());
    std::printf("sweep took %.0f s with %d jobs: %ld solver runs, %ld lazy runs\n", secs, o.jobs, pairs, lazyRuns);
    std::printf("ratio fair_release_times: %.3f\n", rFair);
    std::printf("ratio lazy_strokes_lost: %.3f\n", rLazy);
    std::printf("ratio solved: %.3f\n", rSolved);
    if (!o.report.empty()) {
        std::ofstream f(o.report);
        std::time_t now = std::time(nullptr);
        char date[64];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
        f << "# Fairness sweep, " << date << "\n\n"
          << maps.size() << " maps x " << o.times.size() << " release times (" << Secs(o.times.front()) << " to "
          << Secs(o.times.back()) << " s after the load) at " << o.pace << " units a second; lazy strokes from level "
          << o.lazyFrom + 1 << " in play order. Took " << long(secs) << " s with " << o.jobs << " jobs.\n\n"
          << "    ratio fair_release_times: " << Fmt("%.3f", rFair) << "\n    ratio lazy_strokes_lost: " << Fmt("%.3f", rLazy)
          << "\n    ratio solved: " << Fmt("%.3f", rSolved) << "\n\n"
          << "## Release times with no winning stroke found (map, times, why)\n\n"
          << (shortfalls.str().empty() ? "None.\n" : shortfalls.str()) << "\n## Lazy strokes that won (map, stroke, times)\n\n"
          << (lazyWins.str().empty() ? "None.\n" : lazyWins.str());
        std::fprintf(stderr, "wrote %s\n", o.report.c_str());
    }
    // Low ratios do not change the exit status; a caller that wants a threshold has to read the
    // printed ratios.
    return 0;
}

}  // namespace solver
