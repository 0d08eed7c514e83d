// levelcheck: checks every shipped map (or the maps named on the command line): it
// loads, it has one start and one finish, its switches and gates pair up, nothing
// stands off the floor, the start is out of every cone and its reference stroke wins.
//
//   build/tools/levelcheck [--assets DIR] [--release T] [--pace P] [MAP ...]
//   MAP: a path under the assets folder; --release T lifts the reference stroke T s after
//   the level's load (as soon as it is drawn, if later), --pace P draws it at P units a second.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/level_check.h"

int main(int argc, char** argv) {
    ink::app::Options o;
    ink::app::StrokeTiming timing;
    std::vector<std::string> maps;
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
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: levelcheck [--assets DIR] [--release T] [--pace P] [MAP ...]\n"
                        "  checks the maps named (paths under the assets folder), or every map\n"
                        "  listed in config/asset_manager.json \"levels\"\n"
                        "  --release T  lift the reference stroke T seconds after the level's load\n"
                        "               (as soon as it is drawn when that is later)\n"
                        "  --pace P     draw it at P units a second (6 is a finger's pace)\n");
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
    for (const std::string& map : maps) {
        ink::app::LevelCheck r = ink::app::CheckLevel(o, map, timing);
        if (r.failures.empty()) {
            std::printf("ok    %s\n", map.c_str());
            continue;
        }
        ++failing;
        std::printf("FAIL  %s\n", map.c_str());
        for (auto& f : r.failures) std::printf("      %s\n", f.c_str());
    }
    std::printf("levelcheck: %zu maps, %d failing\n", maps.size(), failing);
    return failing == 0 ? 0 : 1;
}
