// The game-wide recycling registry: spent objects are stored under a type (handed back
// oldest first) or under a name (handed back newest first) and outlive scene loads.
//
// Entries are weak: a stored object that has since been destroyed (its scene was
// unloaded, or someone destroyed it) is still taken out in its turn, but answered as
// null, so callers test the result and make a fresh copy. A stored value of another
// type than the one asked for is answered as null the same way.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/weak.h"

namespace inkway {

class ObjectPool {
public:
    // One stored value: an object or a component, with the token that tells whether
    // it still exists.
    struct Entry {
        ink::Living* value = nullptr;
        std::shared_ptr<ink::LifeToken> life;
        // The value, or null when it was destroyed since it was stored.
        ink::Living* get() const;
    };

    // ---- by type: first in, first out ----
    static void Set(std::type_index key, ink::Living* value);
    template <class T>
    static void Set(T* value) { Set(std::type_index(typeid(T)), value); }
    // The oldest stored value of `key` as T; null when none is stored, or when the one
    // taken out no longer exists or is not a T.
    template <class T>
    static T* Get(std::type_index key) { return dynamic_cast<T*>(Take(key)); }
    template <class T>
    static T* Get() { return Get<T>(std::type_index(typeid(T))); }

    // ---- by name: last in, first out ----
    static void Set(const std::string& keyStr, ink::Living* value);
    static void Set(const char* keyStr, ink::Living* value) { Set(std::string(keyStr), value); }
    template <class T>
    static T* Get(const std::string& keyStr) { return dynamic_cast<T*>(Take(keyStr)); }

    // How many entries are stored (live or not); for tests and debug views.
    static size_t Count(std::type_index key);
    static size_t Count(const std::string& keyStr);

    // The maps; created empty on first use and never cleared.
    static std::unordered_map<std::type_index, std::deque<Entry>>& poolingMap();
    static std::map<std::string, std::vector<Entry>, std::less<>>& poolingMapStr();

private:
    static ink::Living* Take(std::type_index key);
    static ink::Living* Take(const std::string& keyStr);
};

}  // namespace inkway
