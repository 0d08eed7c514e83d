// Field and method declarations. A class declares its designer fields and callable
// methods once, in a static Describe(auto& t); the same declaration drives loading
// from content files, copying on instantiate, the JSON record serializer, debug
// printing, scheduled calls by name, clip events and button bindings.
//
//   static void Describe(auto& t) {
//       t.field("speed", &Guard::speed);
//       t.method("FindTargetsWithDelay", &Guard::FindTargetsWithDelay);
//   }
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"
#include "engine/scene/content_error.h"

namespace ink {

class Engine;
class Object;
class Component;

// What a codec needs while reading: the engine (for assets), and a place to queue
// references that can only be resolved once the whole object tree exists.
struct ReadCtx {
    Engine* engine = nullptr;
    std::string file;
    std::vector<std::function<void()>> deferred;  // run after the tree is built
    // Resolves a path inside the tree being built; throws FieldError if absent.
    std::function<Object*(const std::string& path)> resolve;
    // Objects outside the tree, by token, when copying a live object.
    std::vector<Object*>* external = nullptr;
    // Nested records ignore keys they do not declare (saves of other versions).
    bool allowUnknown = false;
};

struct WriteCtx {
    // Path of an object inside the tree being written, or "" when outside it.
    std::function<std::string(const Object*)> pathOf;
    std::vector<Object*>* external = nullptr;
};

template <class T, class Enable = void>
struct Codec;  // static void Read(const Json&, T&, ReadCtx&); static Json Write(const T&, WriteCtx&);

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json&, ReadCtx&)> read;
    std::function<Json(const void* self, WriteCtx&)> write;
};

struct MethodInfo {
    std::string name;
    std::function<void(void* self, int arg)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodInfo> methods;
    std::function<Component*()> create;             // components only
    std::function<void*(Component*)> self;          // Component* -> most-derived this
    const TypeInfo* base = nullptr;
    int id = -1;  // components: a small number of its own, for the engine's per-type lists

    const FieldInfo* Field(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* Method(const std::string& n) const {
        auto it = methods.find(n);
        return it == methods.end() ? nullptr : &it->second;
    }
    bool IsA(const TypeInfo* other) const {
        for (auto* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    TypeBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        // Content files use these keys for the component itself.
        if (name == "type" || name == "enabled") throw std::logic_error("field name \"" + name + "\" is reserved");
        for (auto& f : info_.fields)
            if (f.name == name) return *this;  // already declared by a base
        M T::*p = member;
        info_.fields.push_back(FieldInfo{
            name,
            [p, name](void* self, const Json& j, ReadCtx& ctx) {
                try {
                    size_t before = ctx.deferred.size();
                    Codec<M>::Read(j, static_cast<T*>(self)->*p, ctx);
                    // References resolve later; keep the field's name on their errors.
                    for (size_t i = before; i < ctx.deferred.size(); ++i) {
                        ctx.deferred[i] = [inner = std::move(ctx.deferred[i]), name] {
                            try {
                                inner();
                            } catch (const FieldError& e) {
                                throw FieldError(e.field.empty() ? name : name + "." + e.field, e.what());
                            }
                        };
                    }
                } catch (const FieldError& e) {
                    throw FieldError(e.field.empty() ? name : name + "." + e.field, e.what());
                } catch (const std::exception& e) {
                    throw FieldError(name, e.what());
                }
            },
            [p](const void* self, WriteCtx& ctx) { return Codec<M>::Write(static_cast<const T*>(self)->*p, ctx); }});
        return *this;
    }

    template <class C>
    TypeBuilder& method(const std::string& name, void (C::*fn)()) {
        void (T::*p)() = fn;
        info_.methods.emplace(name, MethodInfo{name, [p](void* self, int) { (static_cast<T*>(self)->*p)(); }});
        return *this;
    }
    template <class C>
    TypeBuilder& method(const std::string& name, void (C::*fn)(int)) {
        void (T::*p)(int) = fn;
        info_.methods.emplace(name, MethodInfo{name, [p](void* self, int a) { (static_cast<T*>(self)->*p)(a); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
template <class T, class = void>
struct HasSuper : std::false_type {};
template <class T>
struct HasSuper<T, std::void_t<typename T::Super>> : std::true_type {};
template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

template <class T, class Leaf>
void DescribeChain(TypeBuilder<Leaf>& b) {
    if constexpr (HasSuper<T>::value) {
        if constexpr (!std::is_same_v<typename T::Super, T>) DescribeChain<typename T::Super, Leaf>(b);
    }
    if constexpr (requires { T::Describe(b); }) T::Describe(b);
}
}  // namespace detail

// Type information of a plain record (a struct with a static Describe).
template <class T>
const TypeInfo& RecordType() {
    static const TypeInfo info = [] {
        TypeInfo i;
        TypeBuilder<T> b(i);
        detail::DescribeChain<T, T>(b);
        return i;
    }();
    return info;
}

// Reads every key of `j` that names a declared field; unknown keys are errors unless
// `allowUnknown` (records read from saves tolerate keys of other versions).
void ReadFields(const TypeInfo& type, void* self, const Json& j, ReadCtx& ctx, bool allowUnknown);
Json WriteFields(const TypeInfo& type, const void* self, WriteCtx& ctx);

// JSON of a record's declared fields, in declared order.
template <class T>
Json ToJson(const T& rec) {
    WriteCtx ctx;
    return WriteFields(RecordType<T>(), &rec, ctx);
}
// Reads the declared fields present in `j` into `rec`; unknown keys are ignored,
// missing keys keep their current values, a wrongly typed value throws FieldError.
template <class T>
void FromJson(const Json& j, T& rec) {
    ReadCtx ctx;
    ctx.allowUnknown = true;
    ReadFields(RecordType<T>(), &rec, j, ctx, true);
    for (auto& d : ctx.deferred) d();
}

// ---- codecs ---------------------------------------------------------------

void ExpectType(const Json& j, bool ok, const char* what);
[[noreturn]] void IntegerOutOfRange(const Json& j, double lo, double hi);

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& v, ReadCtx&) { ExpectType(j, j.is_boolean(), "true or false"); v = j.get<bool>(); }
    static Json Write(const bool& v, WriteCtx&) { return v; }
};
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadCtx&) {
        // Checked before any cast: a stored 2147483648 must not come back as -2147483648.
        using L = std::numeric_limits<T>;
        bool ok = false;
        if (j.is_number_unsigned()) {
            ok = j.get<uint64_t>() <= uint64_t(L::max());
            if (ok) v = T(j.get<uint64_t>());
        } else if (j.is_number_integer()) {
            int64_t i = j.get<int64_t>();
            if constexpr (L::is_signed) ok = i >= int64_t(L::min()) && i <= int64_t(L::max());
            else ok = i >= 0 && uint64_t(i) <= uint64_t(L::max());
            if (ok) v = T(i);
        } else if (j.is_number_float()) {
            double d = j.get<double>();
            // 2^digits is the first value past the type; comparing in double is exact there.
            double top = std::ldexp(1.0, L::digits);
            ok = std::isfinite(d) && d == std::trunc(d) && d < top && d >= (L::is_signed ? -top : 0.0);
            if (ok) v = T(d);
        }
        if (!ok) IntegerOutOfRange(j, double(L::min()), double(L::max()));
    }
    static Json Write(const T& v, WriteCtx&) { return v; }
};
template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, ReadCtx&) {
        ExpectType(j, j.is_number(), "a number");
        double d = j.get<double>();
        // 1e300 would become infinity as a float and pass every later comparison.
        ExpectType(j, std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<T>::max()), "a finite number");
        v = T(d);
    }
    static Json Write(const T& v, WriteCtx&) { return v; }
};
template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& v, ReadCtx&) { ExpectType(j, j.is_string(), "a string"); v = j.get<std::string>(); }
    static Json Write(const std::string& v, WriteCtx&) { return v; }
};
template <>
struct Codec<Vec2> {
    static void Read(const Json& j, Vec2& v, ReadCtx& c);
    static Json Write(const Vec2& v, WriteCtx&) { return Json::array({v.x, v.y}); }
};
template <>
struct Codec<Vec3> {
    static void Read(const Json& j, Vec3& v, ReadCtx& c);
    static Json Write(const Vec3& v, WriteCtx&) { return Json::array({v.x, v.y, v.z}); }
};
// Quaternions are authored as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
    static void Read(const Json& j, Quat& v, ReadCtx& c);
    static Json Write(const Quat& v, WriteCtx&);
};
// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& v, ReadCtx& c);
    static Json Write(const Color& v, WriteCtx&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadCtx& c) {
        ExpectType(j, j.is_array(), "a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::Read(j[i], v[i], c);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]" + (e.field.empty() ? "" : "." + e.field), e.what());
            } catch (const std::exception& e) {
                throw FieldError("[" + std::to_string(i) + "]", e.what());
            }
        }
    }
    static Json Write(const std::vector<T>& v, WriteCtx& c) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e, c));
        return a;
    }
};

// Enumerations are authored by name (or by their integer value).
template <class E>
struct EnumNames;  // static const std::vector<std::string>& names();

std::vector<std::string> SplitEnumNames(const char* list);

#define INK_ENUM_NAMES(E, ...)                                                          \
    template <>                                                                          \
    struct ink::EnumNames<E> {                                                           \
        static const std::vector<std::string>& names() {                                 \
            static const std::vector<std::string> n = ink::SplitEnumNames(#__VA_ARGS__); \
            return n;                                                                    \
        }                                                                                \
    }

template <class E>
const char* EnumName(E v) {
    auto& n = EnumNames<E>::names();
    size_t i = size_t(v);
    return i < n.size() ? n[i].c_str() : "?";
}

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, ReadCtx&) {
        auto& names = EnumNames<E>::names();
        if (j.is_number_integer()) {
            v = E(j.get<int>());
            return;
        }
        ExpectType(j, j.is_string(), "a name");
        auto s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                v = E(i);
                return;
            }
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
        throw FieldError("", "unknown value \"" + s + "\" (one of: " + all + ")");
    }
    static Json Write(const E& v, WriteCtx&) { return int(v); }
};

// Nested records (plain structs with a Describe) are JSON objects.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && detail::HasDescribe<T>::value && !std::is_base_of_v<Component, T>>> {
    static void Read(const Json& j, T& v, ReadCtx& c) {
        ExpectType(j, j.is_object(), "an object");
        ReadFields(RecordType<T>(), &v, j, c, c.allowUnknown);
    }
    static Json Write(const T& v, WriteCtx& c) { return WriteFields(RecordType<T>(), &v, c); }
};

}  // namespace ink
