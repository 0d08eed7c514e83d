#include "app/startup.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "game/game.h"

namespace ink::app {

EngineDef MakeEngineDef(const Options& o) {
    EngineDef d;
    if (!o.assets.empty()) d.assetsRoot = o.assets;
    d.headless = o.headless;
    d.seed = o.seed;
    return d;
}

void SetUpEngine(Engine& e, const Options& o) {
    PlatformConfig pc;
    pc.dataDir = o.dataDir;
    pc.probeUrl = o.probeUrl;
    pc.network = o.network == "reachable" ? NetworkMode::Reachable
                 : o.network == "unreachable" ? NetworkMode::Unreachable
                                              : NetworkMode::Auto;
    EnablePlatform(e, pc);
    EnablePhysics(e);
    EnableAudio(e, o.headless);
    e.screenSize = {float(o.width), float(o.height)};
    inkway::SetUpGame(e);
}

int RunWindowed(const Options& o) {
    Engine e(MakeEngineDef(o));
    try {
        SetUpEngine(e, o);
        e.scenes().LoadSceneNow(o.scene.empty() ? inkway::kLoadingScene : o.scene);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "inkway: %s\n", ex.what());
        return 1;
    }
    int frames = o.frames > 0 ? o.frames : 600;
    for (int i = 0; i < frames && !e.quitRequested; ++i) e.Step();
    e.NotifyQuit();
    return 0;
}

int RunDemo(const Options& o) {
    (void)o;
    std::printf("demo: no maps yet\n");
    return 0;
}

}  // namespace ink::app
