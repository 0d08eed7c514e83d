/*
 * Keeps stored values in two static maps, one keyed by type and one by name, and pairs each value
 * with its life token on the way in. Take removes the entry first and only then asks whether the
 * value still exists; the header's Get casts what comes back. A null answer may therefore have
 * used up an entry, and Count includes entries whose values are gone.
 */
#include "game/core/object_pool.h"

#include "engine/scene/object.h"

namespace inkway {

namespace {

// A null value gets no token; it still takes a place in the store and comes out as null.
ObjectPool::Entry MakeEntry(ink::Living* value) {
    ObjectPool::Entry e;
    e.value = value;
    if (value) e.life = value->life();
    return e;
}

}  // namespace

ink::Living* ObjectPool::Entry::get() const {
    // The token is tested before the value is touched, because the casts below read the object
    // itself, which may already be freed.
    if (!value || !life || !life->alive) return nullptr;
    // Destroyed this frame but not yet freed counts as gone as well.
    if (auto* o = dynamic_cast<ink::Object*>(value); o && o->destroyed()) return nullptr;
    // A component goes with its owner, so the owner's destroyed state counts as well.
    if (auto* c = dynamic_cast<ink::Component*>(value); c && (c->destroyed() || c->object().destroyed()))
        return nullptr;
    return value;
}

std::unordered_map<std::type_index, std::deque<ObjectPool::Entry>>& ObjectPool::poolingMap() {
    static std::unordered_map<std::type_index, std::deque<Entry>> map;
    return map;
}

std::map<std::string, std::vector<ObjectPool::Entry>, std::less<>>& ObjectPool::poolingMapStr() {
    static std::map<std::string, std::vector<Entry>, std::less<>> map;
    return map;
}

void ObjectPool::Set(std::type_index key, ink::Living* value) { poolingMap()[key].push_back(MakeEntry(value)); }

void ObjectPool::Set(const std::string& keyStr, ink::Living* value) {
    poolingMapStr()[keyStr].push_back(MakeEntry(value));
}

ink::Living* ObjectPool::Take(std::type_index key) {
    auto& map = poolingMap();
    auto it = map.find(key);
    if (it == map.end() || it->second.empty()) return nullptr;
    // With A, B and C stored in that order this takes A; if A is gone the answer is null and B
    // waits for the next call.
    Entry e = std::move(it->second.front());
    it->second.pop_front();
    return e.get();
}

ink::Living* ObjectPool::Take(const std::string& keyStr) {
    auto& map = poolingMapStr();
    auto it = map.find(keyStr);
    if (it == map.end() || it->second.empty()) return nullptr;
    // With A, B and C stored in that order this takes C.
    Entry e = std::move(it->second.back());
    it->second.pop_back();
    return e.get();
}

size_t ObjectPool::Count(std::type_index key) {
    auto& map = poolingMap();
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.size();
}

size_t ObjectPool::Count(const std::string& keyStr) {
    auto& map = poolingMapStr();
    auto it = map.find(keyStr);
    return it == map.end() ? 0 : it->second.size();
}

}  // namespace inkway
