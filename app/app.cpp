#include "app/app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace ink::app {

int Main(int argc, char** argv) {
    EngineDef def;
    std::string scene = "Demo";
    int frames = 300;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) def.assetsRoot = argv[++i];
        else if (a == "--scene" && i + 1 < argc) scene = argv[++i];
        else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    Engine engine(def);
    try {
        engine.scenes().LoadSceneNow(scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inkway: %s\n", e.what());
        return 1;
    }
    engine.RunFrames(frames);
    std::printf("ran %d frames of \"%s\"\n", frames, scene.c_str());
    return 0;
}

}  // namespace ink::app
