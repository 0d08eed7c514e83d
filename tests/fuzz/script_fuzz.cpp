// Scripted runs as the command line reads them: every bad script is refused with a
// message naming the file and the step.
#include <cstdint>
#include <stdexcept>

#include "app/script_runner.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ink::fuzz::WriteInput("script.json", data, size);
    try {
        ink::app::LoadScript(path);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
