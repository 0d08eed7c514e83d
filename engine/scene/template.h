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

#include "engine/core/engine.h"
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
// A template's copy built ahead (Engine::Prebuild): its objects out of the world until
// an Instantiate of the template takes it.
struct AheadCopy {
    std::shared_ptr<Template> t;
    bool built = false;
    Dormant dormant;
    Object* root = nullptr;  // null until built, and when the build failed
    std::vector<Object*> tree;
};
std::shared_ptr<AheadCopy> NewAheadCopy(std::shared_ptr<Template> t);
bool AheadCopyBuilt(const AheadCopy& c);
// Builds it; a copy that fails is left empty (the Instantiate that wanted it builds afresh
// and reports the fault where it always did).
void BuildAheadCopy(Engine& e, AheadCopy& c);
// The first built copy of `t` in `copies`, taken out of the list; null when none is.
std::shared_ptr<AheadCopy> TakeAheadCopy(Engine& e, std::vector<std::shared_ptr<AheadCopy>>& copies, const Template& t);
// Places a copy as BuildFromTemplate places a fresh build, and runs its hooks.
Object* PlaceAheadCopy(Engine& e, AheadCopy& c, Transform* parent, const Vec3* pos, const Quat* rot);

// A scene file built ahead of its load, a few roots a frame, out of the world.
class StagedScene {
public:
    // Reads the file; throws ContentError when it is not a scene.
    StagedScene(Engine& e, const std::string& file);
    ~StagedScene();
    // Builds roots until `objects` objects are made (one root at least); true once every
    // root is built and checked. Throws ContentError on a bad object, building nothing.
    bool Step(size_t objects);
    bool built() const;
    // The components built so far, in the order they were added.
    const std::vector<Component*>& components() const;
    // Gives the world the scene as scene `sceneId` and runs its hooks.
    std::vector<Object*> Place(int sceneId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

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

}  // namespace ink
