// Templates as the loader reads them, with every game component known: the input is
// written as a template file and loaded, which parses it, reads every field and builds
// it once dry (no hooks run). A named ContentError is an answer; anything else a finding
// (a template placed inside itself once overflowed the stack: tests/fuzz/seeds has one).
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"
#include "engine/scene/template.h"
#include "fuzz_support.h"
#include "game/game.h"

namespace {
ink::Engine& TheEngine() {
    static ink::Engine* e = [] {
        ink::EngineDef d;
        d.assetsRoot = ink::fuzz::Scratch().string();
        d.echoLog = false;
        auto* en = new ink::Engine(d);
        inkway::SetUpGame(*en);
        // A template that places the input back, so that an input placing it makes a
        // cycle through another file (a seed of the corpus does).
        const char back[] = R"({"object": {"name": "Back", "children": [{"template": "templates/fuzz.json"}]}})";
        ink::fuzz::WriteInput("templates/fuzz_back.json", reinterpret_cast<const uint8_t*>(back), sizeof back - 1);
        return en;
    }();
    return *e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ink::Engine& e = TheEngine();
    ink::fuzz::WriteInput("templates/fuzz.json", data, size);
    e.assets.ClearCache();
    try {
        e.assets.Load<ink::Template>("templates/fuzz.json");
    } catch (const ink::ContentError&) {
    }
    return 0;
}
