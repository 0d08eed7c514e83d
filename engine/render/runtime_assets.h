// Assets made at run time (per-renderer material copies, rebuilt meshes) have no
// file. When a live object is copied, its fields go through JSON; such assets travel
// as {"$runtime": token} and are found again here. Entries are weak: the table never
// keeps an asset alive.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/json.h"

namespace ink::detail {

template <class T>
class RuntimeAssets {
public:
    static Json Write(const std::shared_ptr<T>& p) {
        auto& t = table();
        auto key = reinterpret_cast<uintptr_t>(p.get());
        t[key] = p;
        if (t.size() > 4096) Prune();
        return Json{{"$runtime", key}};
    }
    static bool IsToken(const Json& j) { return j.is_object() && j.size() == 1 && j.contains("$runtime"); }
    static std::shared_ptr<T> Read(const Json& j) {
        auto& t = table();
        auto it = t.find(j["$runtime"].get<uintptr_t>());
        return it == t.end() ? nullptr : it->second.lock();
    }

private:
    static std::map<uintptr_t, std::weak_ptr<T>>& table() {
        static std::map<uintptr_t, std::weak_ptr<T>> t;
        return t;
    }
    static void Prune() {
        auto& t = table();
        for (auto it = t.begin(); it != t.end();) it = it->second.expired() ? t.erase(it) : std::next(it);
    }
};

}  // namespace ink::detail
