#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/scene/content_error.h"

namespace ink {

void RegisterRenderAssets(Engine& e) {
    e.assets.RegisterLoader<Texture>([](Engine& en, const std::string& path) {
        if (!en.assets.Exists(path)) throw ContentError(en.assets.Resolve(path).string() + ": image file not found");
        return Texture::LoadFile(en.assets.Resolve(path).string(), path);
    });
}

}  // namespace ink
