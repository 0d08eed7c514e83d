// A cone keeps its fan only when casting it again would give the very same fan: on
// every shipped map, the reference stroke walked past the guards (through the end of
// the level or 300 frames of play), every fan a cone keeps is cast afresh at that
// moment and compared point for point.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "game/game.h"
#include "game/script_hooks.h"
#include "game/vision/view_cone.h"
#include "support/shipped_level.h"

using namespace ink;


TEST(ConeReuse, AKeptFanEqualsAFreshCastOnEveryMap) {
    const std::string assets = INKWAY_SOURCE_DIR "/assets";
    Json levels = test::PlayOrder(assets);
    ASSERT_GE(levels.size(), 1u);
    std::string dataDir = (std::filesystem::temp_directory_path() / ("inkway-cone-reuse-" + std::to_string(getpid()))).string();
    auto& check = inkway::ViewCone::reuseCheck;
    check = {};
    check.check = true;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string map = levels[i].get<std::string>();
        SCOPED_TRACE(map);
        uint64_t mismatches = check.mismatches;
        std::filesystem::remove_all(dataDir);
        app::Options o;
        o.headless = true;
        o.network = "reachable";
        o.assets = assets;
        o.dataDir = dataDir;
        EngineDef def = app::MakeEngineDef(o);
        def.echoLog = false;
        Engine e(def);
        app::SetUpEngine(e, o);
        test::LoadLevel(e, int(i));
        app::Script walk;
        walk.steps = Json::array({Json{{"frames", 10}}, test::ReferenceSteps(assets, map)});
        app::ScriptRunner run(e, walk);
        ASSERT_TRUE(run.Run()) << run.error();
        for (int f = 0; f < 300 && !inkway::Condition(e, "over").value_or(false); ++f) e.Step();
        EXPECT_EQ(check.mismatches, mismatches) << "a kept fan differs from a fresh cast";
        e.NotifyQuit();
    }
    std::filesystem::remove_all(dataDir);
    // Most fans stand still most of the time (sentries, cameras, the character
    // waiting): the check is worth something only when fans are kept.
    EXPECT_GT(check.reuses, check.draws / 4) << check.reuses << " of " << check.draws << " draws kept their fan";
    check = {};
}
