// An alarm balloon in the real level scene: the character walking into it pops it once
// and raises the alarm (the chase event, the pop sound, the red alert).
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/core/object_pool.h"
#include "game/movement/balloon_trigger.h"
#include "game/level/running_level.h"
#include "game/ui/gui_manager.h"
#include "game/ui/in_game_screen.h"
#include "support/game_level.h"

using namespace ink;
using namespace inkway;

TEST(Balloon, TheCharacterWalkingIntoABalloonPopsItAndRaisesTheAlarmOnce) {
    // The pool's map is static, so entries from a test run earlier in the same process would still
    // be in it.
    ObjectPool::poolingMapStr().clear();
    test::TempAssets files;
    // The shipped folders are copied first, so that the asset_manager.json written below replaces
    // the shipped one. The maps folder is left out, as the test brings its only map.
    for (const char* dir : {"templates", "templates/ui", "ui", "ui/sprites", "sounds", "anim", "materials", "config", "scenes"})
        files.CopyShipped(dir);
    files.Write("project.json", R"({"layers": {"8": "Wall", "9": "Player", "10": "Enemy", "11": "Ground", "12": "Obstacle"}})");
    files.Write("config/asset_manager.json", R"({"levels": ["maps/balloon.json"], "players": "templates/player.json",
        "skill_offsets": [{"position_offset": [0, 1, 1.2], "dir_offset": [0, -1]}],
        "mainCharacters": [{"bodyMAT": "materials/skin0_body.json", "headMAT": "materials/skin0_head.json"}]})");
    files.Write("maps/balloon.json", R"({"object": {"name": "Map", "components": [
          {"type": "MapElement", "timeLimit": 30, "playerPoint": "Map/Point"}],
        "children": [{"name": "Point", "position": [0, 0, -2]},
          {"name": "Drift", "template": "templates/patrol_route.json",
           "children": [{"name": "A", "position": [0, 0, 1]}, {"name": "B", "position": [2, 0, 1]}]},
          {"name": "Balloon", "template": "templates/balloon.json",
           "components": [{"type": "BalloonTrigger", "enemyPaths": "Map/Drift"}]}]}})");
    auto e = test::StartGame(files, inkway::kLevelScene, [](Platform& p) { p.settings().SetInt("SOUND", 1); });
    e->Step();
    BalloonTrigger* balloon = e->FindObjectOfType<BalloonTrigger>();
    ASSERT_TRUE(balloon);
    InGameScreen* screen = GuiManager::Instance()->inGameScreen();
    ASSERT_TRUE(screen && screen->redAlert);
    screen->redAlert->SetActive(false);  // as the in-game screen starts
    int chases = 0;
    // The handler holds a reference to a local variable while the bus is static, so it has to be
    // unsubscribed before the test returns. The address and the 1 form the key that Unsubscribe()
    // is given again.
    EventManager::EnemyChase.Subscribe(&chases, 1, [&] { ++chases; });
    Audio& audio = *e->GetSystem<Audio>();
    // Drops what was played while the level started, so that the count at the end covers the walk
    // alone.
    audio.ClearRecords();

    // Walk the character's body straight through the balloon.
    Character* ch = RunningPlayer(*e);
    Rigidbody* body = ch->GetComponent<Rigidbody>();
    // A copy of where the balloon is now; the walk heads for this spot even if the balloon drifts
    // on.
    Vec3 at = balloon->transform().position();
    for (int i = 0; i < 90 && balloon->object().activeSelf(); ++i) {
        // Covers a tenth of the remaining gap per frame: 3 units shrink to 2.7, then 2.43. The
        // steps get ever smaller, so the loop ends on the pop or after 90 frames.
        body->MovePosition(Lerp(ch->transform().position(), at, 0.1f));
        e->Step();
    }
    // Another 30 frames of 0.05 units carry the body 1.5 units further, giving a second pop or
    // alarm the chance to show in the counts.
    for (int i = 0; i < 30; ++i) {
        body->MovePosition(ch->transform().position() + Vec3{0, 0, 0.05f});
        e->Step();
    }
    EventManager::EnemyChase.Unsubscribe(&chases, 1);
    EXPECT_FALSE(balloon->object().activeSelf()) << "popped";
    EXPECT_EQ(chases, 1);
    int oneShots = 0;
    for (auto& p : audio.played()) oneShots += p.oneShot;
    EXPECT_EQ(oneShots, 1) << "one pop";
    EXPECT_TRUE(screen->redAlert->activeSelf());
}
