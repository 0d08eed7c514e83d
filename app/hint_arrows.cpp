#include "app/hint_arrows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/script_hooks.h"

namespace ink::app {

namespace {

constexpr float kRadToDeg = 57.2957795f;
// The way the stroke goes at a point is read over this much of it on either side, so
// an arrow at a corner points through the turn rather than along one leg.
constexpr float kHeadingReach = 0.5f;
// Hint arrows lie this far above the floor, under the drawn line.
constexpr float kArrowLift = 0.03f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// A polyline on the floor measured along its length in the horizontal plane.
class Walk {
public:
    explicit Walk(const std::vector<Vec3>& p) : p_(p) {
        at_.push_back(0);
        for (size_t i = 1; i < p_.size(); ++i) at_.push_back(at_.back() + Flat(p_[i] - p_[i - 1]).Magnitude());
    }
    float length() const { return at_.empty() ? 0 : at_.back(); }

    Vec3 PointAt(float s) const {
        if (p_.size() < 2) return p_.empty() ? Vec3{} : p_[0];
        s = std::clamp(s, 0.0f, length());
        size_t i = 1;
        while (i + 1 < p_.size() && at_[i] < s) ++i;
        float seg = at_[i] - at_[i - 1];
        return seg > 0 ? Lerp(p_[i - 1], p_[i], (s - at_[i - 1]) / seg) : p_[i];
    }

    // The unit horizontal way forward at s (zero for a stroke without length).
    Vec3 HeadingAt(float s) const {
        Vec3 d = Flat(PointAt(s + kHeadingReach) - PointAt(s - kHeadingReach));
        return d.SqrMagnitude() > 1e-8f ? d.Normalized() : Vec3{};
    }

    // The nearest point of the polyline to q in the horizontal plane: its distance and
    // how far along the polyline it lies.
    void Nearest(Vec3 q, float& distance, float& along) const {
        distance = 1e30f;
        along = 0;
        if (p_.size() == 1) {
            distance = Flat(q - p_[0]).Magnitude();
            return;
        }
        for (size_t i = 1; i < p_.size(); ++i) {
            Vec3 a = Flat(p_[i - 1]), b = Flat(p_[i]), x = Flat(q);
            float len2 = (b - a).SqrMagnitude();
            float t = len2 > 0 ? std::clamp(Dot(x - a, b - a) / len2, 0.0f, 1.0f) : 0;
            float d = (x - Lerp(a, b, t)).Magnitude();
            if (d < distance) {
                distance = d;
                along = at_[i - 1] + t * (at_[i] - at_[i - 1]);
            }
        }
    }

private:
    const std::vector<Vec3>& p_;
    std::vector<float> at_;
};

std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2g", double(v));
    return b;
}

}  // namespace

bool StrokePolyline(Engine& e, const Json& stroke, std::vector<Vec3>& out, std::string& error) {
    out.clear();
    if (!stroke.is_object() || !stroke.contains("stroke") || !stroke["stroke"].is_array()) {
        error = "a reference stroke is {\"stroke\": [points], \"step\": units}";
        return false;
    }
    for (const Json& p : stroke["stroke"]) {
        if (p.is_string()) {
            auto named = inkway::NamedPoint(e, p.get<std::string>());
            if (!named) {
                error = "the point \"" + p.get<std::string>() + "\" does not exist in this level";
                return false;
            }
            out.push_back(inkway::SurfacePoint(e, named->x, named->z));
        } else if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
            out.push_back(inkway::SurfacePoint(e, p[0].get<float>(), p[1].get<float>()));
        } else {
            error = "a stroke point is \"start\", \"finish\", \"player\" or [x, z], not " + p.dump();
            return false;
        }
    }
    if (out.empty()) {
        error = "the reference stroke has no points";
        return false;
    }
    return true;
}

std::vector<HintArrow> LayHintArrows(const std::vector<Vec3>& polyline, const Object& mapRoot,
                                     const HintArrowRules& rules) {
    std::vector<HintArrow> out;
    Walk walk(polyline);
    float length = walk.length();
    if (length <= 0) return out;
    // Evenly between the lead and the tail; a stroke too short for them is shared out
    // over its whole length.
    float from = rules.lead, to = length - rules.tail;
    if (to <= from) {
        from = length * 0.2f;
        to = length * 0.8f;
    }
    int count = std::max(rules.fewest, int(std::lround((to - from) / rules.spacing)) + 1);
    const Transform& root = mapRoot.transform();
    for (int i = 0; i < count; ++i) {
        float s = from + (to - from) * float(i) / float(count - 1);
        Vec3 heading = root.InverseTransformDirection(walk.HeadingAt(s));
        Vec3 local = root.InverseTransformPoint(walk.PointAt(s) + Vec3{0, kArrowLift, 0});
        out.push_back({local, std::atan2(heading.x, heading.z) * kRadToDeg});
    }
    return out;
}

Object* FindHints(Object& mapRoot) {
    if (mapRoot.CompareTag("Hints")) return &mapRoot;
    for (Transform* c : mapRoot.transform().children())
        if (Object* h = FindHints(c->object())) return h;
    return nullptr;
}

std::vector<std::string> CheckHintArrows(Object& hints, const std::vector<Vec3>& polyline,
                                         const std::function<std::string(const Object&)>& name,
                                         const HintArrowRules& rules) {
    std::vector<std::string> out;
    Walk walk(polyline);
    std::vector<float> alongs;
    for (Transform* c : hints.transform().children()) {
        const Object& arrow = c->object();
        float off = 0, along = 0;
        walk.Nearest(c->position(), off, along);
        if (off > rules.offStroke) {
            out.push_back("object \"" + name(arrow) + "\": hint arrow lies " + Num(off) +
                          " from the reference stroke (at most " + Num(rules.offStroke) + ")");
            continue;
        }
        Vec3 way = walk.HeadingAt(along), points = Flat(c->forward());
        if (way.SqrMagnitude() > 0 && points.SqrMagnitude() > 0) {
            float turn = std::acos(std::clamp(Dot(way, points.Normalized()), -1.0f, 1.0f)) * kRadToDeg;
            if (turn > rules.offHeading) {
                out.push_back("object \"" + name(arrow) + "\": hint arrow points " + Num(turn) +
                              " degrees off the reference stroke's way (at most " + Num(rules.offHeading) + ")");
                continue;
            }
        }
        alongs.push_back(along);
    }
    if (hints.transform().children().empty()) {
        out.push_back("object \"" + name(hints) + "\": the hints object has no arrows");
        return out;
    }
    if (!out.empty()) return out;
    // The arrows show the whole way: no stretch of the stroke without one.
    std::sort(alongs.begin(), alongs.end());
    float prev = 0, widest = 0;
    for (float s : alongs) {
        widest = std::max(widest, s - prev);
        prev = s;
    }
    widest = std::max(widest, walk.length() - prev);
    if (widest > rules.widestGap)
        out.push_back("object \"" + name(hints) + "\": the hint arrows leave " + Num(widest) +
                      " of the reference stroke without an arrow (at most " + Num(rules.widestGap) + ")");
    return out;
}

}  // namespace ink::app
