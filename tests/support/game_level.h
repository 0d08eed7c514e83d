// Starts a game engine on a temporary assets folder the way the app does: platform
// (saves under <root>/data), physics, audio (recording), the game, then a scene.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "game/game.h"
#include "support/test_engine.h"

namespace ink::test {

inline std::unique_ptr<Engine> StartGame(const TempAssets& files, const std::string& scene = inkway::kLevelScene,
                                         const std::function<void(Platform&)>& beforeLoad = {}) {
    EngineDef d = QuietDef();
    d.assetsRoot = files.root;
    auto e = std::make_unique<Engine>(d);
    PlatformConfig pc;
    pc.dataDir = files.root + "/data";
    Platform& platform = EnablePlatform(*e, pc);
    EnablePhysics(*e);
    EnableAudio(*e, true);
    inkway::SetUpGame(*e);
    if (beforeLoad) beforeLoad(platform);
    e->scenes().LoadSceneNow(scene);
    return e;
}

}  // namespace ink::test
