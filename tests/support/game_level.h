// Starts a game engine on a temporary assets folder the way the app does: platform
// (saves under <root>/data), physics, audio (recording), the game, then a scene.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "game/game.h"
#include "game/screens.h"
#include "support/test_engine.h"

namespace ink::test {

// Presses the active, interactable button bound to `handler` through the pointer, as
// a player would: down on its centre for a frame, then up.
inline ::testing::AssertionResult PressButton(Engine& e, const std::string& handler) {
    auto c = inkway::ButtonCentre(e, handler);
    if (!c)
        return ::testing::AssertionFailure() << "no pressable button calls " << handler
                                             << "; active: " << inkway::ActiveButtonHandlers(e).dump();
    e.input.Feed(true, *c);
    e.Step();
    e.input.Feed(false, *c);
    e.Step();
    return ::testing::AssertionSuccess();
}

inline std::unique_ptr<Engine> StartGame(const TempAssets& files, const std::string& scene = inkway::kLevelScene,
                                         const std::function<void(Platform&)>& beforeLoad = {}) {
    EngineDef d = QuietDef();
    d.assetsRoot = files.root;
    auto e = std::make_unique<Engine>(d);
    PlatformConfig pc;
    pc.dataDir = (std::filesystem::path(files.root) / "data").string();
    Platform& platform = EnablePlatform(*e, pc);
    EnablePhysics(*e);
    EnableAudio(*e, true);
    inkway::SetUpGame(*e);
    if (beforeLoad) beforeLoad(platform);
    e->scenes().LoadSceneNow(scene);
    return e;
}

}  // namespace ink::test
