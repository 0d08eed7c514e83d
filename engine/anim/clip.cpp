/*
 * Parses clip JSON into curves of keyframes and a list of events sorted by time, and samples the
 * curves at a time in seconds. Each position, rotation or scale list in the file becomes a curve
 * of its own. Sampling does no checks and relies on what parsing ensures: a curve has at least one
 * key and its key times do not go back. The code also resolves bone paths and registers the asset
 * loaders for clips and controllers, which the load functions do before each load.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <set>

#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/scene/content_error.h"

namespace ink {

namespace {

// Bends the blend factor u, which runs from 0 to 1 between two keys. Step stays at 0 and so holds
// the earlier key; Smooth eases in and out, turning 0.25 into about 0.156 and leaving 0.5 as it
// is.
float Shape(Interpolation i, float u) {
    switch (i) {
        case Interpolation::Step: return 0;
        case Interpolation::Smooth: return u * u * (3 - 2 * u);
        default: return u;
    }
}

// Index of the key at or before t, and the blend towards the next one.
template <class F>
auto SampleKeys(const std::vector<Keyframe>& keys, Interpolation interp, float t, F&& mix) {
    // Outside the keys the nearest end key is held. These two returns also guarantee that the
    // search below lands on neither the first key nor the end, so both *it and *(it - 1) are
    // valid. The list must not be empty.
    if (t <= keys.front().time) return mix(keys.front(), keys.front(), 0.0f);
    if (t >= keys.back().time) return mix(keys.back(), keys.back(), 0.0f);
    // Finds the first key strictly later than t. With keys at 0, 1, 1 and 2, a time of 1 picks the
    // second key at 1 as `a`, so a jump shows its new value at that very moment.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    // Keys at 1 and 3 with t = 1.5 give u = 0.25. The guard avoids dividing by a vanishing span.
    float u = span > 1e-9f ? (t - a.time) / span : 1.0f;
    return mix(a, b, Shape(interp, u));
}

[[noreturn]] void Bad(const std::string& file, const std::string& where, const std::string& msg) {
    throw ContentError(file + ": " + where + ": " + msg);
}

Vec3 ReadVec3(const Json& j, const std::string& file, const std::string& where) {
    // The tests run in this order so that elements are touched only once j is known to be an array
    // of three.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        Bad(file, where, "expected [x, y, z], got " + Excerpt(j));
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

Vec3 ClipCurve::SampleVec(float t) const {
    return SampleKeys(keys, interpolation, t, [](const Keyframe& a, const Keyframe& b, float u) { return Lerp(a.value, b.value, u); });
}

// Blends the quaternions prepared during parsing, not the Euler angles kept in value, so the bone
// turns along an arc between the two keys.
Quat ClipCurve::SampleRot(float t) const {
    return SampleKeys(keys, interpolation, t, [](const Keyframe& a, const Keyframe& b, float u) { return Quat::Slerp(a.rot, b.rot, u); });
}

// The clip is handed out only when the whole text has passed; any error throws and drops the
// partly built one.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& file, const std::string& text) {
    Json j;
    try {
        j = ParseJson(text);
    } catch (const nlohmann::json::exception& ex) {
        Bad(file, "clip", std::string("not valid JSON: ") + ex.what());
    }
    if (!j.is_object()) Bad(file, "clip", "expected an object");
    static const std::set<std::string> known = {"length", "loop", "curves", "events"};
    for (auto& [k, v] : j.items())
        if (!known.count(k)) Bad(file, "field \"" + k + "\"", "unknown field of a clip");
    auto c = std::make_shared<AnimationClip>();
    c->path = file;
    if (j.contains("length")) {
        // Zero is refused too, so that dividing a time by the length is always defined.
        if (!j["length"].is_number() || j["length"].get<float>() <= 0) Bad(file, "field \"length\"", "expected a positive number of seconds");
        c->length = j["length"].get<float>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) Bad(file, "field \"loop\"", "expected true or false");
        c->loop = j["loop"].get<bool>();
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) Bad(file, "field \"curves\"", "expected a list");
        for (size_t i = 0; i < j["curves"].size(); ++i) {
            const Json& cj = j["curves"][i];
            std::string where = "curves[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("path") || !cj["path"].is_string()) Bad(file, where, "each curve needs a \"path\"");
            Interpolation interp = Interpolation::Linear;
            if (cj.contains("interpolation")) {
                // A value that is not a string becomes "", matches no name below and ends in the
                // same error as an unknown name.
                std::string s = cj["interpolation"].is_string() ? cj["interpolation"].get<std::string>() : "";
                if (s == "linear") interp = Interpolation::Linear;
                else if (s == "step") interp = Interpolation::Step;
                else if (s == "smooth") interp = Interpolation::Smooth;
                else Bad(file, where + ".interpolation", "expected \"linear\", \"step\" or \"smooth\"");
            }
            bool any = false;
            // One JSON entry can yield up to three curves that share path and interpolation:
            // "position" and "rotation" under one path make two.
            for (auto [key, prop] : {std::pair{"position", ClipProperty::Position}, {"rotation", ClipProperty::Rotation},
                                     {"scale", ClipProperty::Scale}}) {
                if (!cj.contains(key)) continue;
                any = true;
                const Json& kj = cj[key];
                std::string kw = where + "." + key;
                // An empty list is refused because sampling reads the first and last key
                // unconditionally.
                if (!kj.is_array() || kj.empty()) Bad(file, kw, "expected a list of [time, [x, y, z]] keys");
                ClipCurve curve;
                curve.path = cj["path"].get<std::string>();
                curve.property = prop;
                curve.interpolation = interp;
                for (size_t k = 0; k < kj.size(); ++k) {
                    const Json& key1 = kj[k];
                    std::string kk = kw + "[" + std::to_string(k) + "]";
                    if (!key1.is_array() || key1.size() != 2 || !key1[0].is_number()) Bad(file, kk, "expected [time, [x, y, z]]");
                    Keyframe f;
                    f.time = key1[0].get<float>();
                    f.value = ReadVec3(key1[1], file, kk);
                    // Filled in for every property, but it has a meaning only for rotation curves,
                    // where value holds Euler angles.
                    f.rot = Quat::Euler(f.value);
                    // The binary search in SampleKeys needs ordered times. Equal times are allowed
                    // and make a jump: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 fails.
                    if (!curve.keys.empty() && f.time < curve.keys.back().time) Bad(file, kk, "key times must not go back");
                    curve.keys.push_back(f);
                }
                c->curves.push_back(std::move(curve));
            }
            // Runs before the test of `any`, so a misspelt "postion" is reported by name and not
            // as missing keys.
            for (auto& [k, v] : cj.items())
                if (k != "path" && k != "interpolation" && k != "position" && k != "rotation" && k != "scale")
                    Bad(file, where + "." + k, "unknown field of a curve");
            if (!any) Bad(file, where, "a curve needs \"position\", \"rotation\" or \"scale\" keys");
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) Bad(file, "field \"events\"", "expected a list");
        for (size_t i = 0; i < j["events"].size(); ++i) {
            const Json& ej = j["events"][i];
            std::string where = "events[" + std::to_string(i) + "]";
            if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() || !ej.contains("function") ||
                !ej["function"].is_string())
                Bad(file, where, "an event needs a \"time\" and a \"function\" name");
            ClipEvent ev;
            ev.time = ej["time"].get<float>();
            ev.function = ej["function"].get<std::string>();
            if (ej.contains("int")) {
                if (!ej["int"].is_number_integer()) Bad(file, where + ".int", "expected an integer");
                ev.intParameter = ej["int"].get<int>();
            }
            // Needs the length read above, so events must be parsed after it. Both ends count as
            // inside: with length 1, an event at 1.0 passes and one at 1.01 fails.
            if (ev.time < 0 || ev.time > c->length) Bad(file, where + ".time", "outside the clip's length");
            c->events.push_back(ev);
        }
        // Unlike keys, events may be written in any order. The stable sort keeps events of equal
        // time in file order.
        std::stable_sort(c->events.begin(), c->events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return c;
}

// An empty path means the root itself, which lets a clip move the object it plays on. The result
// is null when no such bone exists.
Transform* FindBone(Transform& root, const std::string& path) {
    if (path.empty()) return &root;
    return root.Find(path);
}

// Gives the first curve path that has no bone under root, or an empty string when all are found.
// The two cannot be confused, as an empty path resolves to the root. The const_cast only serves
// FindBone's signature; nothing is changed here.
std::string AnimationClip::MissingPath(const Transform& root) const {
    for (auto& c : curves)
        if (!FindBone(const_cast<Transform&>(root), c.path)) return c.path;
    return {};
}

// The controller loader hands its engine on to the parser, which loads the states' clips through
// it. LoadClip and LoadController call this every time, so it must stay harmless to repeat.
void RegisterAnimLoaders(Engine& e) {
    e.assets.RegisterLoader<AnimationClip>([](Engine& eng, const std::string& p) { return AnimationClip::Parse(p, eng.assets.ReadText(p)); });
    e.assets.RegisterLoader<AnimatorController>(
        [](Engine& eng, const std::string& p) { return AnimatorController::Parse(eng, p, eng.assets.ReadText(p)); });
}

std::shared_ptr<AnimationClip> LoadClip(Engine& e, const std::string& path) {
    RegisterAnimLoaders(e);
    return e.assets.Load<AnimationClip>(path);
}

// The path is stored before loading, so v still names the clip if the load throws. Null and an
// empty string leave the reference empty and need no engine.
void Codec<AssetRef<AnimationClip>>::Read(const Json& j, AssetRef<AnimationClip>& v, ReadCtx& c) {
    v = {};
    if (j.is_null()) return;
    ExpectType(j, j.is_string(), "a clip path");
    v.path = j.get<std::string>();
    if (v.path.empty()) return;
    if (!c.engine) throw FieldError("", "clip \"" + v.path + "\" read without an engine");
    try {
        v.ptr = LoadClip(*c.engine, v.path);
    } catch (const ContentError& e) {
        throw FieldError("", e.what());
    }
}

}  // namespace ink
