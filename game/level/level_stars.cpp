/*
 * Measures a stroke in ink points, rates a won level from that and the clock, and finds the par to
 * compare with. RunningInkPar picks the playing level's map path, InkParOf loads the par file
 * beside it through the loader registered here, and -1 stands for no par all the way to InkStar,
 * which then sets no limit. The loader must be registered before a par is asked for.
 */
#include "game/level/level_stars.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/scene/content_error.h"
#include "game/core/data_manager.h"

namespace inkway {

// Height is ignored. A length of 1.2 gives 1.2 / 0.5 = 2.4, so 3 points; an empty or single-point
// stroke gives 0.
int InkOf(const std::vector<ink::Vec3>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        double dx = double(points[i].x) - points[i - 1].x, dz = double(points[i].z) - points[i - 1].z;
        length += std::sqrt(dx * dx + dz * dz);
    }
    // A hair's slack, so a stroke measured as exactly N points does not read as N + 1.
    return int(std::ceil(length / kInkUnit - 1e-4));
}

bool InkStar(const StarScore& s) { return s.won && (s.inkPar < 0 || s.ink <= s.inkPar); }

bool TimeStar(const StarScore& s) {
    // With a share of 0.3 and a limit of 10, about 3 seconds must be left; the small tolerance
    // absorbs float rounding at the boundary.
    return s.won && s.timeShare >= 0 && s.timeLimit > 0 && s.timeLeft >= s.timeShare * s.timeLimit - 1e-4f;
}

int StarsFor(const StarScore& s) { return s.won ? 1 + int(InkStar(s)) + int(TimeStar(s)) : 0; }

std::string InkParPath(const std::string& mapPath) {
    const std::string ext = ".json";
    bool json = mapPath.size() > ext.size() && mapPath.compare(mapPath.size() - ext.size(), ext.size(), ext) == 0;
    return (json ? mapPath.substr(0, mapPath.size() - ext.size()) : mapPath) + ".ink.json";
}

void RegisterInkParLoader(ink::Engine& e) {
    e.assets.RegisterLoader<InkPar>([](ink::Engine& eng, const std::string& path) {
        ink::Json j;
        try {
            j = ink::ParseJson(eng.assets.ReadText(path));
        } catch (const ink::JsonError& pe) {
            throw ink::ContentError(path + ": not valid JSON: " + pe.what());
        }
        if (!j.is_object() || !j.contains("inkPar"))
            throw ink::ContentError(path + ": field \"inkPar\": missing (the file holds {\"inkPar\": points, ...})");
        const ink::Json& v = j["inkPar"];
        // The upper bound is checked on the wide type, so the narrowing to int below cannot
        // overflow.
        if (!v.is_number_integer() || v.get<long long>() <= 0 || v.get<long long>() > 1000000)
            throw ink::ContentError(path + ": field \"inkPar\": expected a whole number of points above 0, got " +
                                    ink::Excerpt(v));
        auto par = std::make_shared<InkPar>();
        par->inkPar = v.get<int>();
        return par;
    });
}

int InkParOf(ink::Engine& e, const std::string& mapPath) {
    if (mapPath.empty()) return -1;
    std::string path = InkParPath(mapPath);
    try {
        auto par = e.assets.Load<InkPar>(path);
        // The empty record stored after a failed load holds 0, which becomes -1 here.
        return par && par->inkPar > 0 ? par->inkPar : -1;
    } catch (const std::exception& ex) {
        // Tells a damaged file, reported with the loader's message, from one that is absent.
        std::string why = e.assets.Exists(path) ? std::string(ex.what()) : "no ink par beside it (" + path + ")";
        e.log.Warn(mapPath + ": " + why + "; its strokes take any amount of ink");
        // Remembered as none, so it is said once.
        e.assets.Put<InkPar>(path, std::make_shared<InkPar>());
        return -1;
    }
}

int RunningInkPar(ink::Engine& e) {
    DataManager* d = DataManager::Instance();
    if (!d || !d->assetManager || !d->userData) return -1;
    const auto& levels = d->assetManager->levels;
    int i = d->PlayingLevel();
    if (i < 0 || i >= int(levels.size())) return -1;
    return InkParOf(e, levels[size_t(i)].path);
}

}  // namespace inkway
