/*
 * Teaches an engine's asset store to build textures, meshes and materials from a path. The loaders
 * throw ContentError for a missing file, naming the resolved path, so the message shows where it
 * was looked for. The mesh loader tries the built-in primitives before it goes to the disk.
 */
#include <cstring>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/content_error.h"

namespace ink {

namespace {
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    // The length test comes first: with a shorter path, size() - n would wrap round.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
}  // namespace

void RegisterRenderAssets(Engine& e) {
    e.assets.RegisterLoader<Texture>([](Engine& en, const std::string& path) {
        if (!en.assets.Exists(path)) throw ContentError(en.assets.Resolve(path).string() + ": image file not found");
        return Texture::LoadFile(en.assets.Resolve(path).string(), path);
    });
    e.assets.RegisterLoader<Mesh>([](Engine& en, const std::string& path) {
        if (auto m = Mesh::Primitive(path)) return m;
        // Checked before the file's existence, so a misspelt primitive gets the list of valid
        // names.
        if (!EndsWith(path, ".gltf") && !EndsWith(path, ".glb")) {
            std::string names;
            for (auto& n : Mesh::PrimitiveNames()) names += (names.empty() ? "" : ", ") + n;
            throw ContentError("\"" + path + "\" is neither a primitive mesh (" + names + ") nor a .gltf/.glb file");
        }
        if (!en.assets.Exists(path)) throw ContentError(en.assets.Resolve(path).string() + ": model file not found");
        return LoadGltfMesh(en.assets.Resolve(path).string(), path, en.assets.root().string());
    });
    e.assets.RegisterLoader<Material>([](Engine& en, const std::string& path) {
        if (!en.assets.Exists(path)) throw ContentError(en.assets.Resolve(path).string() + ": material file not found");
        Json j;
        std::string file = en.assets.Resolve(path).string();
        try {
            j = ParseJson(en.assets.ReadText(path));
        } catch (const nlohmann::json::exception& ex) {
            throw ContentError(file + ": not valid JSON: " + ex.what());
        }
        auto m = Material::FromJson(en, j, file);
        m->path = path;
        // Runs after FromJson, so a material without a name in its JSON ends up named by its path.
        if (!j.contains("name")) m->name = path;
        return m;
    });
}

}  // namespace ink
