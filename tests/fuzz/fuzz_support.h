// Shared by the fuzz targets: a scratch folder for inputs that the loaders read from
// files, and an engine with the game's components registered.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace ink::fuzz {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("inkway-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::string WriteInput(const std::string& rel, const uint8_t* data, size_t size) {
    auto path = Scratch() / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path.string();
}

}  // namespace ink::fuzz
