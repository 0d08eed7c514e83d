// Helpers shared by tests: an engine with the real assets folder and a quiet log.
#pragma once
#include <functional>
#include <string>

#include "engine/core/engine.h"

namespace ink::test {

inline std::string SourceDir() { return INKWAY_SOURCE_DIR; }

inline EngineDef QuietDef() {
    EngineDef d;
    d.assetsRoot = INKWAY_SOURCE_DIR "/assets";  // a literal: GCC 12 misreads the concatenation as out of bounds
    d.echoLog = false;
    return d;
}

// A temporary assets folder holding the given files.
struct TempAssets {
    std::string root;
    TempAssets();
    ~TempAssets();
    void Write(const std::string& rel, const std::string& text) const;
    // Copies the shipped assets/<dir> files (those `keep` accepts, or all) in here.
    void CopyShipped(const std::string& dir, const std::function<bool(const std::string& name)>& keep = {}) const;
};

}  // namespace ink::test
