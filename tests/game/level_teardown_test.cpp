// A scene load tears the old level down at once: nothing of it is left in the engine's
// lists by type, the physics world, the routines or the event bus, and the
// level built next is whole. Played on shipped maps with their guards, bodies, cones
// and doors, the character walking the reference stroke when the scene goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/core/event_manager.h"
#include "game/game.h"
#include "game/script_hooks.h"
#include "support/shipped_level.h"

using namespace ink;

namespace {

struct Counts {
    size_t sceneObjects = 0, sceneComponents = 0;  // of the loaded scene, not kept across loads
    size_t colliders = 0, routines = 0, handlers = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Counts& c) {
    return o << c.sceneObjects << " objects and " << c.sceneComponents << " listed components of the scene, "
             << c.colliders << " colliders, " << c.routines << " routines, " << c.handlers << " bus handlers";
}

// What the engine holds, with every listed component checked to be alive.
Counts Held(Engine& e) {
    Counts c;
    std::vector<Object*> open;
    for (auto* r : e.RootObjects()) open.push_back(r);
    while (!open.empty()) {
        Object* o = open.back();
        open.pop_back();
        if (o->scene() != -1) ++c.sceneObjects;
        for (auto* ch : o->transform().children()) open.push_back(&ch->object());
    }
    for (const TypeInfo* t : ComponentRegistry::Get().all())
        for (bool inactive : {false, true})
            for (Component* comp : e.OfType(*t, inactive)) {
                EXPECT_TRUE(comp->alive()) << t->name << " listed after it was freed";
                // Each once, by its outermost declared type.
                if (inactive && !t->base && comp->object().scene() != -1) ++c.sceneComponents;
            }
    if (auto* w = e.GetSystem<PhysicsWorld>()) c.colliders = size_t(w->colliderCount());
    c.routines = e.scheduler.routineCount();
    c.handlers = inkway::EventManager::EntryCount();  // the dead ones too
    return c;
}

struct Game {
    std::string dataDir;
    app::Options o;
    std::unique_ptr<Engine> e;
    Json levels;

    Game() {
        o.headless = true;
        o.network = "reachable";
        o.assets = INKWAY_SOURCE_DIR "/assets";
        dataDir = (std::filesystem::temp_directory_path() / ("inkway-teardown-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dataDir);
        o.dataDir = dataDir;
        EngineDef def = app::MakeEngineDef(o);
        def.echoLog = false;
        e = std::make_unique<Engine>(def);
        app::SetUpEngine(*e, o);
        levels = test::PlayOrder(o.assets);
    }
    ~Game() {
        e.reset();
        std::filesystem::remove_all(dataDir);
    }
    // Map `index` loaded and played: the reference stroke drawn and walked a while.
    void Play(int index) {
        test::LoadLevel(*e, index);
        std::string map = levels[size_t(index)].get<std::string>();
        app::Script walk;
        walk.steps = Json::array({Json{{"frames", 10}}, test::ReferenceSteps(o.assets, map),
                                  Json{{"frames", 90}}});
        app::ScriptRunner run(*e, walk);
        EXPECT_TRUE(run.Run()) << run.error();
    }
};

}  // namespace

TEST(LevelTeardown, TheOldLevelLeavesNothingBehindAndTheNextIsWhole) {
    // Maps with pushed bodies and joints, patrols and cameras, doors and switches on the
    // bus, lasers, cars and a boss.
    for (int map : {0, 14, 24, 27, 36}) {
        SCOPED_TRACE("map" + std::to_string(map + 1));
        Game g;
        ASSERT_LT(size_t(map), g.levels.size());
        g.Play(map);
        Counts playing = Held(*g.e);
        EXPECT_GT(playing.colliders, 0u);
        EXPECT_GT(playing.handlers, 0u) << "the map's doors and lasers listen on the bus";

        g.e->scenes().TearDown();
        Counts left = Held(*g.e);
        EXPECT_EQ(left.sceneObjects, 0u);
        EXPECT_EQ(left.sceneComponents, 0u) << "no list by type holds a component of the scene";
        EXPECT_EQ(left.handlers, 0u) << "no handler of a destroyed target stays on the bus";
        EXPECT_EQ(left.colliders, 0u) << "the world holds nothing of the level";

        // What survives a load is what survives the next one: nothing of a level piles up
        // (the effect pools kept across loads may grow with what was played).
        g.Play(map);
        EXPECT_EQ(Held(*g.e).colliders, playing.colliders);
        g.e->scenes().TearDown();
        EXPECT_EQ(Held(*g.e), left);

        // And the level built after the teardown is the one built before it.
        g.Play(map);
        EXPECT_EQ(Held(*g.e), playing);
    }
}
