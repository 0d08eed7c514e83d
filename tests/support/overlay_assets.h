// A temporary assets folder that is the shipped one (linked, not copied) except for
// the map files a test writes itself, and a small map that the straight stroke wins.
#pragma once
#include <filesystem>
#include <string>

#include "engine/core/json.h"
#include "support/test_engine.h"

namespace ink::test {

struct OverlayAssets {
    TempAssets files;
    OverlayAssets() {
        namespace fs = std::filesystem;
        fs::path shipped = fs::path(SourceDir()) / "assets";
        for (auto& entry : fs::directory_iterator(shipped)) {
            std::string name = entry.path().filename().string();
            fs::path link = fs::path(files.root) / name;
            if (name == "maps") continue;
            if (entry.is_directory()) fs::create_directory_symlink(entry.path(), link);
            else fs::create_symlink(entry.path(), link);
        }
        // Map by map, so that a test may put its own file in place of one of them.
        fs::create_directories(fs::path(files.root) / "maps");
        for (auto& entry : fs::directory_iterator(shipped / "maps"))
            fs::create_symlink(entry.path(), fs::path(files.root) / "maps" / entry.path().filename());
    }
    const std::string& root() const { return files.root; }
    // Writes a map file in place of whatever is at `rel` (a link to a shipped one too).
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::remove(std::filesystem::path(files.root) / rel);
        files.Write(rel, text);
    }
};

inline Json MapChild(const std::string& name, const std::string& tmpl, Json position) {
    return {{"name", name}, {"template", tmpl}, {"position", std::move(position)}};
}

// A floor, the start pad, the toilet at the far end: the straight stroke wins it.
inline Json SoundMap(const std::string& name = "Fixture", float startX = 0) {
    Json floor = MapChild("Floor", "templates/floor.json", {0, -0.1, 0});
    floor["scale"] = {10, 0.2, 20};
    Json finish = MapChild("FinishPlace", "templates/finish_place.json", {0, 0, 7.2});
    finish["rotation"] = {0, 180, 0};
    return {{"object",
             {{"name", name},
              {"components", {{{"type", "MapElement"}, {"timeLimit", 15}, {"HighestPoint", 10},
                               {"playerPoint", name + "/PlayerPoint"}}}},
              {"children", {floor, MapChild("StartPlace", "templates/start_place.json", {startX, 0, -7}),
                            {{"name", "PlayerPoint"}, {"position", {startX, 0, -7}}}, finish,
                            MapChild("PathCreator", "templates/path_creator.json", {3.5, 0.3, -9})}}}}};
}

inline Json StraightStroke() { return {{"stroke", {"start", "finish"}}, {"step", 0.25}}; }

}  // namespace ink::test
