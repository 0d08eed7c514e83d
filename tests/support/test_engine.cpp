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
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void TempAssets::Write(const std::string& rel, const std::string& text) const {
    auto p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace ink::test
