// levelcheck: checks every shipped map (or the maps named on the command line): it
// loads, it has one start and one finish, its switches and gates pair up, nothing
// stands off the floor, the start is out of every cone and its reference stroke wins.
//
//   build/tools/levelcheck [--assets DIR] [MAP ...]     MAP: a path under the assets folder
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/level_check.h"

int main(int argc, char** argv) {
    ink::app::Options o;
    std::vector<std::string> maps;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: levelcheck [--assets DIR] [MAP ...]\n"
                        "  checks the maps named (paths under the assets folder), or every map\n"
                        "  listed in config/asset_manager.json \"levels\"\n");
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
        ink::app::LevelCheck r = ink::app::CheckLevel(o, map);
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
