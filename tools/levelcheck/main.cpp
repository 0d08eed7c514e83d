// levelcheck: checks every shipped map (or the maps named on the command line): it
// loads, it has one start and one finish, its switches and gates pair up, nothing
// stands off the floor, the start is out of every cone and its reference stroke wins;
// and no two of the maps checked are solved by strokes of the same shape.
//
//   build/tools/levelcheck [--assets DIR] [--release T] [--pace P] [--shapes] [MAP ...]
//   MAP: a path under the assets folder; --release T lifts the reference stroke T s after
//   the level's load (as soon as it is drawn, if later), --pace P draws it at P units a second;
//   --shapes also prints each map's nearest shape among the others.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/level_check.h"

namespace {

// KNOWN SHARED SHAPES, BEING FIXED: pairs of maps whose reference strokes were of one
// shape when the check was written. Each is printed on every run; a listed pair that no
// longer shares its shape fails: take it off as its fix lands, so the list only shrinks.
struct KnownPair {
    const char *a, *b;
};
constexpr KnownPair kKnownShared[] = {
    {"maps/map14.json", "maps/map16.json"},
    {"maps/map5.json", "maps/map25.json"},
    {"maps/map5.json", "maps/map16.json"},
    {"maps/map5.json", "maps/map14.json"},
    {"maps/map4.json", "maps/map8.json"},
    {"maps/map11.json", "maps/map22.json"},
    {"maps/map21.json", "maps/map11.json"},
    {"maps/map20.json", "maps/map8.json"},
};

bool Known(const ink::app::SharedShape& s) {
    for (auto& k : kKnownShared)
        if ((s.a == k.a && s.b == k.b) || (s.a == k.b && s.b == k.a)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ink::app::Options o;
    ink::app::StrokeTiming timing;
    std::vector<std::string> maps;
    bool nearest = false;
    auto number = [&](int& i, double lo, double hi, double& out) {
        const char* opt = argv[i];
        char* end = nullptr;
        double v = i + 1 < argc ? std::strtod(argv[i + 1], &end) : NAN;
        if (i + 1 >= argc || *end || !std::isfinite(v) || v < lo || v > hi) {
            std::fprintf(stderr, "levelcheck: %s takes a number from %g to %g\n", opt, lo, hi);
            return false;
        }
        out = v;
        ++i;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (!std::strcmp(argv[i], "--release")) {
            if (!number(i, 0, 3600, timing.release)) return 2;
        } else if (!std::strcmp(argv[i], "--pace")) {
            if (!number(i, 0.6, 600, timing.pace)) return 2;
        } else if (!std::strcmp(argv[i], "--shapes")) {
            nearest = true;
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: levelcheck [--assets DIR] [--release T] [--pace P] [--shapes] [MAP ...]\n"
                        "  checks the maps named (paths under the assets folder), or every map\n"
                        "  listed in config/asset_manager.json \"levels\"\n"
                        "  --release T  lift the reference stroke T seconds after the level's load\n"
                        "               (as soon as it is drawn when that is later)\n"
                        "  --pace P     draw it at P units a second (6 is a finger's pace)\n"
                        "  --shapes     print each map's nearest reference stroke shape among the others\n"
                        "  two maps fail when their reference strokes share a shape: their mean distance,\n"
                        "  in fractions of the room, is under %.2f\n",
                        double(ink::app::kSameShape));
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "levelcheck: unknown option %s\n", argv[i]);
            return 2;
        } else {
            maps.push_back(argv[i]);
        }
    }
    try {
        if (maps.empty()) maps = ink::app::ShippedLevels(o);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "levelcheck: %s\n", ex.what());
        return 2;
    }
    int failing = 0;
    std::vector<ink::app::LevelCheck> checks;
    for (const std::string& map : maps) {
        ink::app::LevelCheck r = ink::app::CheckLevel(o, map, timing);
        checks.push_back(r);
        if (r.failures.empty()) {
            std::printf("ok    %s\n", map.c_str());
            continue;
        }
        ++failing;
        std::printf("FAIL  %s\n", map.c_str());
        for (auto& f : r.failures) std::printf("      %s\n", f.c_str());
    }
    // Solution shapes: every pair of maps checked.
    std::vector<ink::app::SharedShape> shared = ink::app::SharedShapes(checks);
    int sharing = 0;
    for (auto& s : shared) {
        bool known = Known(s);
        std::printf("%s %s and %s share a solution shape: their reference strokes are %.3f of the room apart "
                    "(under %.2f)\n",
                    known ? "KNOWN SHARED (being fixed):" : "FAIL ", s.a.c_str(), s.b.c_str(), double(s.distance),
                    double(ink::app::kSameShape));
        if (!known) ++sharing;
    }
    auto checked = [&](const char* m) {
        for (auto& c : checks)
            if (c.map == m) return true;
        return false;
    };
    for (auto& k : kKnownShared) {
        if (!checked(k.a) || !checked(k.b)) continue;
        bool still = false;
        for (auto& s : shared) still |= (s.a == k.a && s.b == k.b) || (s.a == k.b && s.b == k.a);
        if (!still) {
            std::printf("FAIL  %s and %s no longer share a shape: take them off kKnownShared in tools/levelcheck/main.cpp\n", k.a, k.b);
            ++sharing;
        }
    }
    if (nearest)
        for (auto& c : checks) {
            float best = 1e9f;
            std::string other;
            for (auto& d : checks) {
                if (&d == &c) continue;
                float dist = ink::app::ShapeDistance(c.shape, d.shape);
                if (dist < best) best = dist, other = d.map;
            }
            if (!other.empty()) std::printf("shape %-20s nearest %-20s %.3f\n", c.map.c_str(), other.c_str(), double(best));
        }
    std::printf("levelcheck: %zu maps, %d failing%s\n", maps.size(), failing,
                sharing ? (", " + std::to_string(sharing) + " pairs sharing a solution shape").c_str() : "");
    return failing == 0 && sharing == 0 ? 0 : 1;
}
