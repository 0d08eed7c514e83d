// Assets by path under the assets folder, loaded once and shared. Modules register a
// loader per asset type (templates, meshes, textures, clips ...).
#pragma once
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace ink {

class Engine;

class Assets {
public:
    explicit Assets(Engine& e) : engine_(e) {}

    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }
    // A path under the root. Content names files relative to the assets folder; an
    // absolute path or one that climbs out of it ("../../etc/passwd") throws ContentError.
    std::filesystem::path Resolve(const std::string& rel) const;
    // True when `full` (a path on disk) lies inside the assets folder.
    bool Contains(const std::filesystem::path& full) const;
    // Reads a whole file under the root; throws ContentError naming it when missing, when
    // it is not a regular file (a folder, a pipe, a device) or is over kMaxTextBytes.
    std::string ReadText(const std::string& rel) const;
    static constexpr uint64_t kMaxTextBytes = 32ull * 1024 * 1024;
    bool Exists(const std::string& rel) const;

    template <class T>
    void RegisterLoader(std::function<std::shared_ptr<T>(Engine&, const std::string& path)> fn) {
        loaders_[typeid(T)] = [fn](Engine& e, const std::string& p) -> std::any { return fn(e, p); };
    }

    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        auto key = std::make_pair(std::type_index(typeid(T)), path);
        if (auto it = cache_.find(key); it != cache_.end()) return std::any_cast<std::shared_ptr<T>>(it->second);
        auto lit = loaders_.find(typeid(T));
        if (lit == loaders_.end()) throw std::runtime_error("no loader for asset type of " + path);
        std::any a = lit->second(engine_, path);
        cache_[key] = a;
        return std::any_cast<std::shared_ptr<T>>(a);
    }
    template <class T>
    void Put(const std::string& path, std::shared_ptr<T> v) { cache_[{typeid(T), path}] = std::move(v); }
    // Drops one cached asset, so the next Load reads its file again (live reload).
    template <class T>
    void Forget(const std::string& path) { cache_.erase({typeid(T), path}); }
    void ClearCache() { cache_.clear(); }

private:
    Engine& engine_;
    std::filesystem::path root_ = "assets";
    std::map<std::type_index, std::function<std::any(Engine&, const std::string&)>> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::any> cache_;
};

}  // namespace ink
