#include "app/script_runner.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"

#include "game/script_hooks.h"
#include "game/screens.h"

namespace ink::app {

namespace {

const std::set<std::string> kStepKinds = {"wait", "frames", "press", "stroke", "tap", "taps", "until", "screenshot"};

void CheckPoint(const Json& p, size_t i) {
    if (p.is_string()) {
        if (!inkway::IsKnownPointName(p.get<std::string>()))
            throw std::runtime_error("step " + std::to_string(i) + " (stroke): unknown point name \"" +
                                     p.get<std::string>() + "\" (start, finish, player)");
        return;
    }
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        throw std::runtime_error("step " + std::to_string(i) + " (stroke): a point is [x, z] or a name");
}

void CheckStep(const Json& st, size_t i) {
    std::string where = "step " + std::to_string(i);
    if (!st.is_object() || st.empty()) throw std::runtime_error(where + ": a step is an object such as {\"wait\": 1}");
    std::string kind;
    for (auto& [k, v] : st.items())
        if (kStepKinds.count(k)) { kind = k; break; }
    if (kind.empty()) throw std::runtime_error(where + ": unknown step " + st.dump());
    where += " (" + kind + ")";
    const Json& v = st[kind];
    auto num = [&](const Json& j) {
        if (!j.is_number()) throw std::runtime_error(where + ": expected a number, got " + j.dump());
    };
    if (kind == "wait" || kind == "frames" || kind == "taps") num(v);
    if (kind == "taps" && st.contains("every")) num(st["every"]);
    if ((kind == "press" || kind == "screenshot") && !v.is_string())
        throw std::runtime_error(where + ": expected a " + (kind == "press" ? "handler name" : "file path"));
    if (kind == "tap" && (!v.is_array() || v.size() != 2)) throw std::runtime_error(where + ": expected [vx, vy]");
    if (kind == "stroke") {
        if (!v.is_array() || v.size() < 1) throw std::runtime_error(where + ": expected a list of points");
        for (auto& p : v) CheckPoint(p, i);
        if (st.contains("step")) num(st["step"]);
    }
    if (kind == "until") {
        if (!v.is_string() || !inkway::IsKnownCondition(v.get<std::string>()))
            throw std::runtime_error(where + ": unknown condition " + v.dump());
        if (st.contains("timeout")) num(st["timeout"]);
    }
}

}  // namespace

Script LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the script");
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    try {
        j = Json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& pe) {
        throw std::runtime_error(path + ": not valid JSON: " + pe.what());
    }
    if (!j.is_object()) throw std::runtime_error(path + ": a script is a JSON object");
    Script s;
    static const std::set<std::string> known = {"record", "settings", "seed", "network", "probe", "loading", "steps"};
    for (auto& [k, v] : j.items())
        if (!known.count(k)) throw std::runtime_error(path + ": unknown key \"" + k + "\"");
    try {
        if (j.contains("record")) s.record = j["record"];
        if (j.contains("settings")) s.settings = j["settings"];
        if (j.contains("seed")) { s.seed = j["seed"].get<unsigned>(); s.seeded = true; }
        if (j.contains("network")) s.network = j["network"].get<std::string>();
        if (j.contains("probe")) s.probe = j["probe"].get<std::string>();
        if (j.contains("loading")) s.loading = j["loading"].get<bool>();
        if (j.contains("steps")) s.steps = j["steps"];
    } catch (const nlohmann::json::exception& ex) {
        throw std::runtime_error(path + ": " + ex.what());
    }
    if (!s.record.is_null() && !s.record.is_object()) throw std::runtime_error(path + ": \"record\" must be an object");
    if (!s.settings.is_null() && !s.settings.is_object()) throw std::runtime_error(path + ": \"settings\" must be an object");
    if (!s.network.empty() && s.network != "reachable" && s.network != "unreachable")
        throw std::runtime_error(path + ": \"network\" is reachable or unreachable");
    if (!s.steps.is_array()) throw std::runtime_error(path + ": \"steps\" must be a list");
    for (size_t i = 0; i < s.steps.size(); ++i) {
        try {
            CheckStep(s.steps[i], i);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
    }
    return s;
}

void Preload(Engine& e, const Script& s) {
    auto* p = e.GetSystem<Platform>();
    if (!p) return;
    if (s.record.is_object()) p->settings().SetString("USERDATA", s.record.dump());
    if (s.settings.is_object())
        for (auto& [k, v] : s.settings.items())
            if (v.is_number_integer()) p->settings().SetInt(k, v.get<int64_t>());
}

void ScriptRunner::Frame(bool down, Vec2 pos) {
    e_.input.Feed(down, pos);
    e_.Step();
}

// A point [x, z] of the map's drawing surface, through the main camera, in pixels.
bool ScriptRunner::ToScreen(Vec3 point, Vec2& out) {
    Vec3 world = inkway::SurfacePoint(e_, point.x, point.z);
    Vec3 vp;
    if (!e_.worldToViewport || !e_.worldToViewport(world, vp)) {
        error_ = "there is no main camera";
        return false;
    }
    out = {vp.x * e_.screenSize.x, vp.y * e_.screenSize.y};
    return true;
}

bool ScriptRunner::Stroke(const Json& st) {
    const Json& pts = st["stroke"];
    float step = st.contains("step") ? st["step"].get<float>() : 0.25f;
    if (step <= 0) step = 0.25f;
    // Resolve every point first so named points are taken where they are now.
    std::vector<Vec3> world;
    for (auto& p : pts) {
        Vec3 w;
        if (p.is_string()) {
            auto named = inkway::NamedPoint(e_, p.get<std::string>());
            if (!named) { error_ = "the point \"" + p.get<std::string>() + "\" does not exist in this level"; return false; }
            w = *named;
        } else {
            w = {p[0].get<float>(), 0, p[1].get<float>()};
        }
        world.push_back(w);
    }
    Vec2 s;
    if (!ToScreen(world[0], s)) return false;
    Frame(true, s);
    for (size_t i = 1; i < world.size(); ++i) {
        Vec3 a = world[i - 1], b = world[i];
        a.y = b.y = 0;
        float len = (b - a).Magnitude();
        int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 1; k <= n; ++k) {
            Vec3 w = Lerp(a, b, float(k) / float(n));
            if (!ToScreen(w, s)) return false;
            Frame(true, s);
        }
    }
    Frame(false, s);
    return true;
}

bool ScriptRunner::Press(const std::string& handler) {
    auto centre = inkway::ButtonCentre(e_, handler);
    if (!centre) { error_ = "no active, interactable button is bound to \"" + handler + "\""; return false; }
    Frame(true, *centre);
    Frame(false, *centre);
    return true;
}

void ScriptRunner::Tap(float vx, float vy) {
    Vec2 p{vx * e_.screenSize.x, vy * e_.screenSize.y};
    Frame(true, p);
    Frame(false, p);
}

bool ScriptRunner::RunStep(const Json& st, size_t index) {
    (void)index;
    if (st.contains("wait")) {
        float s = st["wait"].get<float>();
        int frames = int(std::lround(s / e_.def().fixedFrameStep));
        for (int i = 0; i < frames; ++i) Frame(e_.input.rawDown(), e_.input.position);
        return true;
    }
    if (st.contains("frames")) {
        int n = st["frames"].get<int>();
        for (int i = 0; i < n; ++i) Frame(e_.input.rawDown(), e_.input.position);
        return true;
    }
    if (st.contains("press")) return Press(st["press"].get<std::string>());
    if (st.contains("screenshot")) {
        std::string path = st["screenshot"].get<std::string>();
        if (!shoot) {
            e_.log.Info("script: no window, so no screenshot " + path);
            return true;
        }
        return shoot(path, error_);
    }
    if (st.contains("stroke")) return Stroke(st);
    if (st.contains("tap")) {
        Tap(st["tap"][0].get<float>(), st["tap"][1].get<float>());
        return true;
    }
    if (st.contains("taps")) {
        int n = st["taps"].get<int>();
        int every = st.contains("every") ? std::max(2, st["every"].get<int>()) : 2;
        Vec2 p{0.5f * e_.screenSize.x, 0.5f * e_.screenSize.y};
        for (int i = 0; i < n; ++i) {
            Frame(true, p);
            for (int k = 1; k < every; ++k) Frame(false, p);
        }
        return true;
    }
    if (st.contains("until")) {
        std::string name = st["until"].get<std::string>();
        float timeout = st.contains("timeout") ? st["timeout"].get<float>() : 30.0f;
        int frames = int(std::lround(timeout / e_.def().fixedFrameStep));
        for (int i = 0; i <= frames; ++i) {
            if (inkway::Condition(e_, name).value_or(false)) return true;
            Frame(false, e_.input.position);
        }
        error_ = "\"" + name + "\" did not happen within " + std::to_string(timeout) + " s";
        return false;
    }
    error_ = "unknown step " + st.dump();
    return false;
}

bool ScriptRunner::Run() {
    for (size_t i = 0; i < s_.steps.size(); ++i) {
        if (!RunStep(s_.steps[i], i)) {
            error_ = "step " + std::to_string(i) + " " + s_.steps[i].dump() + ": " + error_;
            return false;
        }
    }
    return true;
}

}  // namespace ink::app
