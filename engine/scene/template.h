// Templates (prefabs) and scenes are JSON files under assets/:
//
//   { "object": { "name": "Guard", "tag": "Enemy", "layer": "Default", "active": true,
//                 "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//                 "components": [ { "type": "EnemyVision", "enabled": true, "radius": 5,
//                                   "eyes": "Guard/Head" } ],
//                 "children": [ ... ] } }
//   { "objects": [ ...roots of a scene... ] }
//
// An object may instead say "template": "templates/guard.json" to place a copy of
// another template; its name, transform, active flag, components (fields applied
// to the template's component of that type, or a new one) and children override it.
// References to objects or components of the same file are paths from a root:
// "Guard/Head". Asset fields are paths under assets/.
#pragma once
#include <memory>
#include <string>

#include "engine/core/json.h"
#include "engine/scene/reflect.h"
#include "engine/scene/weak.h"

namespace ink {

class Engine;
class Object;
class Transform;

struct Template {
    std::string path;
    Json root;  // the "object" of the file
};

// An asset held by a field: the path as authored and the loaded value.
template <class T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> ptr;
    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

// Registers the Template asset loader (parses and validates by a dry build).
void RegisterTemplateLoader(Engine& e);

// Builds a copy of the template's tree; hooks run once the whole tree exists.
Object* BuildFromTemplate(Engine& e, const Template& t, Transform* parent, const Vec3* pos, const Quat* rot);
// Copies a live object tree through its declared fields.
Object* CloneObject(Engine& e, Object& original, Transform* parent, const Vec3* pos, const Quat* rot);
// Builds every root of a scene file; throws ContentError and builds nothing on error.
std::vector<Object*> BuildScene(Engine& e, const std::string& file, int sceneId);
// The JSON of a live tree (debug printing and copies).
Json DescribeObject(Object& root);

// Reads a component's fields (without "type"/"enabled"); for tests and tools.
void ReadComponentFields(Component& c, const Json& j, ReadCtx& ctx);

Engine* EngineOf(ReadCtx& ctx);

template <class T>
struct Codec<AssetRef<T>> {
    static void Read(const Json& j, AssetRef<T>& v, ReadCtx& c);
    static Json Write(const AssetRef<T>& v, WriteCtx&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};

// Object and component references: a path inside the same file, or null.
template <class T>
struct Codec<Weak<T>> {
    static void Read(const Json& j, Weak<T>& v, ReadCtx& c);
    static Json Write(const Weak<T>& v, WriteCtx& c);
};

}  // namespace ink

#include "engine/core/engine.h"

namespace ink {

template <class T>
void Codec<AssetRef<T>>::Read(const Json& j, AssetRef<T>& v, ReadCtx& c) {
    if (j.is_null()) { v = {}; return; }
    ExpectType(j, j.is_string(), "an asset path");
    v.path = j.get<std::string>();
    if (v.path.empty()) { v.ptr.reset(); return; }
    if (!c.engine) throw FieldError("", "asset \"" + v.path + "\" read without an engine");
    v.ptr = c.engine->assets.template Load<T>(v.path);
}

template <class T>
void Codec<Weak<T>>::Read(const Json& j, Weak<T>& v, ReadCtx& c) {
    v.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (j.is_object() && j.contains("$ext") && c.external) {
        size_t idx = j["$ext"].get<size_t>();
        Object* o = idx < c.external->size() ? (*c.external)[idx] : nullptr;
        if constexpr (std::is_same_v<T, Object>) v = o;
        else v = o ? o->template GetComponent<T>() : nullptr;
        return;
    }
    ExpectType(j, j.is_string(), "a path to an object");
    std::string path = j.get<std::string>();
    Weak<T>* slot = &v;
    auto resolve = c.resolve;
    c.deferred.push_back([slot, path, resolve] {
        Object* o = resolve ? resolve(path) : nullptr;
        if (!o) throw FieldError("", "no object at path \"" + path + "\"");
        if constexpr (std::is_same_v<T, Object>) {
            *slot = o;
        } else {
            T* comp = o->template GetComponent<T>();
            if (!comp) throw FieldError("", "object \"" + path + "\" has no " + std::string(T::kTypeName));
            *slot = comp;
        }
    });
}

template <class T>
Json Codec<Weak<T>>::Write(const Weak<T>& v, WriteCtx& c) {
    T* p = v.get();
    if (!p) return nullptr;
    Object* o;
    if constexpr (std::is_same_v<T, Object>) o = p;
    else o = &p->object();
    std::string path = c.pathOf ? c.pathOf(o) : std::string();
    if (!path.empty()) return path;
    if (c.external) {
        c.external->push_back(o);
        return Json{{"$ext", c.external->size() - 1}};
    }
    return o->path();
}

}  // namespace ink
