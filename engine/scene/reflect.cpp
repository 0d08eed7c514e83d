/*
 * Reads JSON into declared fields and writes it back, throwing FieldError on bad input. ReadFields
 * finds the field for each key and calls its stored reader, which passes the value to the codec of
 * the member's type. Codecs throw with an empty field name, and the callers put names and list
 * positions in front as the error travels up, so the final message gives the full path to the
 * value.
 */
#include "engine/scene/reflect.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ink {

void ExpectType(const Json& j, bool ok, const char* what) {
    if (!ok) throw FieldError("", std::string("expected ") + what + ", got " + Excerpt(j));
}

void IntegerOutOfRange(const Json& j, double lo, double hi) {
    // The widest 64-bit limits take about 60 characters with the text, so the buffer holds them.
    char range[96];
    std::snprintf(range, sizeof range, "an integer from %.0f to %.0f", lo, hi);
    throw FieldError("", std::string("expected ") + range + ", got " + Excerpt(j));
}

// Turns the text of an enum list into bare names in order: "Idle = 0, Walk," gives "Idle" and
// "Walk". Anything from '=' on is dropped, and an empty piece, as after a trailing comma, adds
// nothing.
std::vector<std::string> SplitEnumNames(const char* list) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = list;; ++p) {
        // The closing zero also ends a name, so the last one is stored before the loop stops.
        if (*p == ',' || *p == 0) {
            size_t eq = cur.find('=');
            if (eq != std::string::npos) cur = cur.substr(0, eq);
            while (!cur.empty() && std::isspace(static_cast<unsigned char>(cur.back()))) cur.pop_back();
            size_t s = 0;
            while (s < cur.size() && std::isspace(static_cast<unsigned char>(cur[s]))) ++s;
            if (s < cur.size()) out.push_back(cur.substr(s));
            cur.clear();
            if (*p == 0) break;
        } else {
            cur += *p;
        }
    }
    return out;
}

void ReadFields(const TypeInfo& type, void* self, const Json& j, ReadCtx& ctx, bool allowUnknown) {
    if (!j.is_object()) throw FieldError("", "expected an object of fields, got " + Excerpt(j));
    // The file's keys drive the loop, so a declared field that is absent keeps its current value.
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = type.Field(key);
        if (!f) {
            if (allowUnknown) continue;
            throw FieldError(key, "unknown field of " + (type.name.empty() ? std::string("this record") : type.name));
        }
        f->read(self, value, ctx);
    }
}

Json WriteFields(const TypeInfo& type, const void* self, WriteCtx& ctx) {
    Json j = Json::object();
    for (auto& f : type.fields) j[f.name] = f.write(self, ctx);
    return j;
}

namespace {
// Accepts nMin to n numbers; slots past the end of the array keep the caller's defaults. A value
// such as 1e39 is finite as a double but too large for a float, so it is refused. Callers pass a
// local array, so a throw halfway leaves their target unchanged.
void ReadFloats(const Json& j, float* out, size_t n, size_t nMin, const char* what) {
    ExpectType(j, j.is_array() && j.size() >= nMin && j.size() <= n, what);
    for (size_t i = 0; i < j.size(); ++i) {
        ExpectType(j[i], j[i].is_number() && std::isfinite(j[i].get<double>()) &&
                             std::fabs(j[i].get<double>()) <= double(std::numeric_limits<float>::max()),
                   what);
        out[i] = j[i].get<float>();
    }
}
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

void Codec<Vec2>::Read(const Json& j, Vec2& v, ReadCtx&) {
    float f[2] = {0, 0};
    ReadFloats(j, f, 2, 2, "[x, y]");
    v = {f[0], f[1]};
}

void Codec<Vec3>::Read(const Json& j, Vec3& v, ReadCtx&) {
    float f[3] = {0, 0, 0};
    ReadFloats(j, f, 3, 3, "[x, y, z]");
    v = {f[0], f[1], f[2]};
}

void Codec<Quat>::Read(const Json& j, Quat& v, ReadCtx&) {
    float f[3] = {0, 0, 0};
    ReadFloats(j, f, 3, 3, "Euler degrees [x, y, z]");
    v = Quat::Euler(f[0], f[1], f[2]);
}

// Writes the same three-angle form that Read takes, so a written rotation can be loaded again.
Json Codec<Quat>::Write(const Quat& v, WriteCtx&) {
    Vec3 e = v.EulerAngles();
    return Json::array({e.x, e.y, e.z});
}

void Codec<Color>::Read(const Json& j, Color& v, ReadCtx&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The '#' is optional; the length check counts only the digits.
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) throw FieldError("", "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + Excerpt(j));
        float c[4] = {1, 1, 1, 1};
        // Each pair of digits is one channel: "#ff8000" gives 255/255, 128/255 and 0, and alpha
        // stays 1 because there is no fourth pair.
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = Hex(s[i * 2]), lo = Hex(s[i * 2 + 1]);
            if (hi < 0 || lo < 0) throw FieldError("", "bad hex colour " + Excerpt(j));
            c[i] = float(hi * 16 + lo) / 255.0f;
        }
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    // Three numbers are enough; the fourth, alpha, then stays 1.
    ReadFloats(j, f, 4, 3, "a colour [r, g, b, a] or \"#rrggbb\"");
    v = {f[0], f[1], f[2], f[3]};
}

}  // namespace ink
