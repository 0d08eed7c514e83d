// Replays inputs through a fuzz target's entry point without libFuzzer: each argument is
// a file or a folder (every regular file in it, in name order). `make test` runs every
// target over its starting corpus and the kept findings, so a fixed finding stays fixed.
// A crash, a sanitizer report or an exception the target lets through fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> Inputs(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> out;
    for (int i = 1; i < argc; ++i) {
        fs::path p = argv[i];
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<fs::path> dir;
            for (auto& e : fs::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) dir.push_back(e.path());
            std::sort(dir.begin(), dir.end());
            out.insert(out.end(), dir.begin(), dir.end());
        } else if (fs::is_regular_file(p, ec)) {
            out.push_back(p);
        }
        // A folder that does not exist (no findings kept yet) adds nothing.
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    auto inputs = Inputs(argc, argv);
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz replay: no inputs in the folders given\n");
        return 1;
    }
    for (auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fuzz replay: %s: uncaught %s\n", path.string().c_str(), e.what());
            return 1;
        }
    }
    std::printf("fuzz replay: %zu inputs, all answered\n", inputs.size());
    return 0;
}
