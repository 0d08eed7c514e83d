// hints: lays the hint arrows of every shipped map from the second on (or of the maps
// named) along the map's reference stroke, into maps/mapN.hints.json, and makes the
// map's "Hints" object place that file. Running it again on unchanged maps changes
// nothing; run it after editing a map or its reference stroke.
//
//   build/tools/hints [--assets DIR] [--check] [MAP ...]     MAP: a path under the assets folder
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/hint_arrows.h"
#include "app/level_check.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/scene/template.h"
#include "game/core/config.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"

namespace {

using ink::Json;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteIfChanged(const std::string& path, const std::string& text, bool check, bool& changed) {
    changed = ReadFile(path) != text;
    if (!changed || check) return true;
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

std::string Fixed(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", double(v));
    std::string s = b;
    if (s == "-0.00") s = "0.00";
    return s;
}

// The hints template: one arrow a line, so a changed stroke reads as a short diff.
std::string HintsText(const std::vector<ink::app::HintArrow>& arrows) {
    std::string t = "{\n \"object\": {\n  \"name\": \"Hints\",\n  \"tag\": \"Hints\",\n"
                    "  \"components\": [{\"type\": \"HintsOverlay\"}],\n  \"children\": [\n";
    for (size_t i = 0; i < arrows.size(); ++i) {
        const auto& a = arrows[i];
        t += "   {\"name\": \"Arrow" + std::to_string(i) + "\", \"template\": \"templates/hint_arrow.json\", ";
        t += "\"position\": [" + Fixed(a.position.x) + ", " + Fixed(a.position.y) + ", " + Fixed(a.position.z) + "], ";
        t += "\"rotation\": [0, " + Fixed(a.yaw) + ", 0]}";
        t += i + 1 < arrows.size() ? ",\n" : "\n";
    }
    t += "  ]\n }\n}\n";
    return t;
}

// Just enough of a JSON reader to find where values stand in a map's text, so the map
// is edited in place and keeps its own layout.
struct Spans {
    const std::string& t;
    size_t Ws(size_t i) const {
        while (i < t.size() && std::strchr(" \t\r\n", t[i])) ++i;
        return i;
    }
    size_t String(size_t i) const {  // i at the opening quote; answers past the closing one
        for (++i; i < t.size(); ++i) {
            if (t[i] == '\\') ++i;
            else if (t[i] == '"') return i + 1;
        }
        throw std::runtime_error("unterminated string");
    }
    size_t Value(size_t i) const {  // i at the value; answers past it
        i = Ws(i);
        if (i >= t.size()) throw std::runtime_error("unexpected end");
        if (t[i] == '"') return String(i);
        if (t[i] == '{' || t[i] == '[') {
            char close = t[i] == '{' ? '}' : ']';
            i = Ws(i + 1);
            if (t[i] == close) return i + 1;
            for (;;) {
                if (close == '}') i = Ws(Value(Ws(String(Ws(i))) + 1));  // key, ':', value
                else i = Ws(Value(i));
                if (t[i] == close) return i + 1;
                if (t[i] != ',') throw std::runtime_error("expected , or " + std::string(1, close));
                i = Ws(i + 1);
            }
        }
        while (i < t.size() && !std::strchr(",]} \t\r\n", t[i])) ++i;
        return i;
    }
    // The value of `key` in the object at i: [begin, end), or npos.
    std::pair<size_t, size_t> Member(size_t i, const std::string& key) const {
        i = Ws(i);
        if (t[i] != '{') return {std::string::npos, 0};
        i = Ws(i + 1);
        while (t[i] == '"') {
            size_t k = String(i);
            bool match = t.compare(i + 1, k - i - 2, key) == 0;
            size_t v = Ws(Ws(k) + 1), end = Value(v);
            if (match) return {v, end};
            i = Ws(end);
            if (t[i] == ',') i = Ws(i + 1);
        }
        return {std::string::npos, 0};
    }
    // The elements of the array at i.
    std::vector<std::pair<size_t, size_t>> Elements(size_t i) const {
        std::vector<std::pair<size_t, size_t>> out;
        i = Ws(i + 1);
        while (t[i] != ']') {
            size_t end = Value(i);
            out.push_back({i, end});
            i = Ws(end);
            if (t[i] == ',') i = Ws(i + 1);
        }
        return out;
    }
};

// The map's text with its "Hints" child placing `hintsPath` (replacing the hints object
// it had, or added as its last child).
std::string PlaceHints(const std::string& text, const std::string& hintsPath) {
    Spans s{text};
    auto object = s.Member(0, "object");
    if (object.first == std::string::npos) throw std::runtime_error("no \"object\"");
    auto children = s.Member(object.first, "children");
    if (children.first == std::string::npos) throw std::runtime_error("the map's root has no \"children\"");
    std::string placed = "{\"name\": \"Hints\", \"template\": \"" + hintsPath + "\"}";
    auto elements = s.Elements(children.first);
    for (auto [b, e] : elements) {
        Json child = ink::ParseJson(text.substr(b, e - b));
        if (child.value("tag", "") != "Hints" && child.value("name", "") != "Hints") continue;
        if (child.value("template", "") == hintsPath && child.size() == 2) return text;
        return text.substr(0, b) + placed + text.substr(e);
    }
    if (elements.empty()) {
        size_t at = children.first + 1;
        return text.substr(0, at) + placed + text.substr(at);
    }
    size_t last = elements.back().first, end = elements.back().second;
    size_t line = text.rfind('\n', last);
    std::string indent = line == std::string::npos ? "" : text.substr(line + 1, last - line - 1);
    if (indent.find_first_not_of(" \t") != std::string::npos) indent = " ";
    return text.substr(0, end) + ",\n" + indent + placed + text.substr(end);
}

// Lays one map's arrows; answers an empty string or what went wrong.
std::string LayMap(const ink::app::Options& base, const std::string& assets, const std::string& map, bool check,
                   bool& changed) {
    using namespace ink;
    changed = false;
    app::ScratchRun scratch(base, "hints");
    const app::Options& run = scratch.options();
    Engine e(app::MakeEngineDef(run));
    e.log.SetEcho(false);
    std::vector<Vec3> polyline;
    std::string error;
    Object* root = nullptr;
    std::string hintsPath = map.substr(0, map.size() - 5) + ".hints.json";
    // A map that places a hints file not written yet loads with no arrows for now.
    if (!std::filesystem::exists(assets + "/" + hintsPath) && !check) {
        bool ignored = false;
        if (!WriteIfChanged(assets + "/" + hintsPath, HintsText({}), false, ignored)) return "cannot write " + hintsPath;
    }
    try {
        app::SetUpEngine(e, run);
        auto config = e.assets.Load<inkway::AssetManager>("config/asset_manager.json");
        AssetRef<Template> ref;
        ref.path = map;
        ref.ptr = e.assets.Load<Template>(map);
        config->levels = {ref};
        app::Script s;
        s.record = {{"CurrentLevel", 0}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
        app::Preload(e, s);
        e.scenes().LoadSceneNow(inkway::kLevelScene);
        e.Step();
        inkway::MapElement* spawned = inkway::GameplayManager::CurrentMap();
        if (!spawned) return "the level scene spawned no map";
        root = &spawned->object();
        std::string solution = map.substr(0, map.size() - 5) + ".solution.json";
        if (!app::StrokePolyline(e, ParseJson(e.assets.ReadText(solution)), polyline, error))
            return solution + ": " + error;
    } catch (const std::exception& ex) {
        return ex.what();
    }
    auto arrows = app::LayHintArrows(polyline, *root);
    if (arrows.empty()) return "the reference stroke has no length to lay arrows along";
    bool a = false, b = false;
    if (!WriteIfChanged(assets + "/" + hintsPath, HintsText(arrows), check, a)) return "cannot write " + hintsPath;
    std::string mapText = ReadFile(assets + "/" + map);
    std::string placed;
    try {
        placed = PlaceHints(mapText, hintsPath);
    } catch (const std::exception& ex) {
        return std::string("cannot place the hints in the map's text: ") + ex.what();
    }
    if (!WriteIfChanged(assets + "/" + map, placed, check, b)) return "cannot write " + map;
    changed = a || b;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    ink::app::Options o;
    std::vector<std::string> maps;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: hints [--assets DIR] [--check] [MAP ...]\n"
                        "  lays the hint arrows of the maps named (paths under the assets folder), or of\n"
                        "  every map listed in config/asset_manager.json \"levels\" from the second on,\n"
                        "  along each map's reference stroke (mapN.solution.json) into mapN.hints.json;\n"
                        "  --check writes nothing and fails when a map's arrows are not up to date\n");
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "hints: unknown option %s\n", argv[i]);
            return 2;
        } else {
            maps.push_back(argv[i]);
        }
    }
    std::string assets = o.assets.empty() ? std::string(INKWAY_DEFAULT_ASSETS) : o.assets;
    try {
        if (maps.empty()) {
            maps = ink::app::ShippedLevels(o);
            if (!maps.empty()) maps.erase(maps.begin());  // the first level teaches with its own
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "hints: %s\n", ex.what());
        return 2;
    }
    int failing = 0, changedCount = 0;
    for (const std::string& map : maps) {
        bool changed = false;
        std::string error = map.size() > 5 && map.ends_with(".json") ? LayMap(o, assets, map, check, changed)
                                                                     : "a map is a .json path under the assets folder";
        if (!error.empty()) {
            ++failing;
            std::printf("FAIL  %s: %s\n", map.c_str(), error.c_str());
        } else {
            changedCount += changed;
            std::printf("%s %s\n", changed ? (check ? "stale " : "wrote ") : "ok    ", map.c_str());
        }
    }
    std::printf("hints: %zu maps, %d %s, %d failing\n", maps.size(), changedCount,
                check ? "out of date" : "rewritten", failing);
    return failing == 0 && !(check && changedCount) ? 0 : 1;
}
