/*
 * Gives a test its own randomly named folder under the system's temporary directory, which Write
 * and CopyShipped fill and the destructor deletes with everything in it.
 */
#include "support/test_engine.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace ink::test {

TempAssets::TempAssets() {
    std::random_device rd;
    root = (std::filesystem::temp_directory_path() / ("inkway-test-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(root);
}

TempAssets::~TempAssets() {
    // With an error_code remove_all reports failure instead of throwing, and a throw from a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void TempAssets::Write(const std::string& rel, const std::string& text) const {
    auto p = std::filesystem::path(root) / rel;
    // rel may include subfolders, and ofstream doesn't create them.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void TempAssets::CopyShipped(const std::string& dir, const std::function<bool(const std::string&)>& keep) const {
    auto src = std::filesystem::path(SourceDir()) / "assets" / dir;
    auto dst = std::filesystem::path(root) / dir;
    std::filesystem::create_directories(dst);
    for (auto& f : std::filesystem::directory_iterator(src)) {
        if (!f.is_regular_file()) continue;
        std::string name = f.path().filename().string();
        // Overwriting lets a shipped file replace one already written here under the same name.
        if (!keep || keep(name))
            std::filesystem::copy_file(f.path(), dst / name, std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace ink::test
