// glTF models (text .gltf) as the mesh loader reads them, confined to the assets folder.
#include <cstdint>

#include "engine/render/mesh.h"
#include "engine/scene/content_error.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ink::fuzz::WriteInput("models/fuzz.gltf", data, size);
    try {
        ink::LoadGltfMesh(path, "models/fuzz.gltf", ink::fuzz::Scratch().string());
    } catch (const ink::ContentError&) {
    }
    return 0;
}
