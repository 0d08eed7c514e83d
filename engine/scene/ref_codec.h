// Field codec of object and component references: a path inside the same file
// (resolved once the whole tree is built), or null.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace ink {

// Object and component references: a path inside the same file, or null.
template <class T>
struct Codec<Weak<T>> {
    static void Read(const Json& j, Weak<T>& v, ReadCtx& c);
    static Json Write(const Weak<T>& v, WriteCtx& c);
};

// Null or an empty string leaves the reference empty. A "$ext" token is resolved at once, because
// the object it names already exists outside the tree; a path waits in the deferred list until the
// tree is built.
template <class T>
void Codec<Weak<T>>::Read(const Json& j, Weak<T>& v, ReadCtx& c) {
    v.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (j.is_object() && j.contains("$ext") && c.external) {
        size_t idx = j["$ext"].get<size_t>();
        // {"$ext": 2} picks the third external object; an index past the end gives null, not an
        // error.
        Object* o = idx < c.external->size() ? (*c.external)[idx] : nullptr;
        if constexpr (std::is_same_v<T, Object>) v = o;
        else v = o ? o->template GetComponent<T>() : nullptr;
        return;
    }
    ExpectType(j, j.is_string(), "a path to an object");
    std::string path = j.get<std::string>();
    // The address must stay valid until the deferred step runs. The list codec sizes its vector
    // before reading elements, so their slots do not move.
    Weak<T>* slot = &v;
    auto resolve = c.resolve;
    c.deferred.push_back([slot, path, resolve] {
        Object* o = resolve ? resolve(path) : nullptr;
        // The field name is left empty here; the wrapper made by TypeBuilder::field adds it.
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
        // The token is the index of the object just pushed, so the first one gets 0.
        return Json{{"$ext", c.external->size() - 1}};
    }
    return o->path();
}

}  // namespace ink
