// The pieces around the finish and the tutorials: hiding walls, the burst toilet's
// shards, the item tutorial, the drawing hand and the camera switch.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/core/event_manager.h"
#include "game/elements/camera_trigger.h"
#include "game/elements/hide_item_tutor.h"
#include "game/elements/hide_public_toilet.h"
#include "game/elements/hide_tutor.h"
#include "game/elements/hide_wall.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "element_map.h"

using namespace ink;
using namespace inkway;
using ElementsMap = elements_test::ElementMap;

// Tests the pieces around the finish and the tutorials, whose behaviour depends mostly on time and
// on whether they are active when an event comes. Each test boots the small map with the pieces it
// needs, then runs the game for set stretches on either side of a deadline and looks at the
// transparency or active flag. The checks build on one another, so the order of steps within a
// test matters.
TEST_F(ElementsMap, HidingWallsStandDuringPlayAndFadeOutAfterTheWin) {
    Boot(R"(, {"name": "Screen", "template": "templates/hide_wall.json", "position": [0, 1, 4], "scale": [4, 2, 0.5]},
              {"name": "Other", "template": "templates/hide_wall.json", "position": [3, 1, 4], "scale": [1, 2, 0.5]})");
    auto walls = e->FindObjectsOfType<HideWall>();
    ASSERT_EQ(walls.size(), 2u);
    // Time alone must not start the fade, so a good part of its length passes before the event is
    // sent.
    e->RunSeconds(1.5f);
    for (auto* w : walls) EXPECT_FLOAT_EQ(w->alpha(), 1);

    EventManager::HideWallEvent();
    e->RunSeconds(1);
    float mid = walls[0]->alpha();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f) << "fading over two seconds";
    // Together with the second above this makes 2.1, just past the two-second fade.
    e->RunSeconds(1.1f);
    for (auto* w : walls) EXPECT_NEAR(w->alpha(), 0, 1e-4);
    EXPECT_NE(walls[0]->GetComponent<RendererComponent>()->sharedMaterial(),
              walls[1]->GetComponent<RendererComponent>()->sharedMaterial())
        << "each wall fades its own copy of the material";

    // Switching the object off and on restarts the wall, which is what brings it back to solid.
    // The other wall is left alone and must stay faded.
    walls[0]->object().SetActive(false);
    walls[0]->object().SetActive(true);
    e->RunSeconds(0.3f);
    EXPECT_NEAR(walls[0]->alpha(), 1, 1e-4) << "a wall shown again is solid";
    EXPECT_NEAR(walls[1]->alpha(), 0, 1e-4);

    walls[0]->object().SetActive(false);
    // The event has to arrive while the wall is inactive. The 2.5 seconds that follow would be
    // enough for a full fade if it had been heard.
    EventManager::HideWallEvent();
    walls[0]->object().SetActive(true);
    e->RunSeconds(2.5f);
    EXPECT_NEAR(walls[0]->alpha(), 1, 1e-4) << "a hidden wall does not hear the win";
}

TEST_F(ElementsMap, TheBurstToiletsShardsAreGoneThreeSecondsLater) {
    Boot("");
    // The shards start inactive, so the search has to include inactive objects.
    HidePublicToilet& shards = *e->FindObjectOfType<HidePublicToilet>(true);
    EXPECT_FALSE(shards.object().activeSelf()) << "whole until the toilet bursts";
    shards.object().SetActive(true);
    // 2.9 seconds and then 0.2 more place the two checks just before and just after the
    // three-second mark.
    e->RunSeconds(2.9f);
    EXPECT_TRUE(shards.object().activeSelf());
    e->RunSeconds(0.2f);
    EXPECT_FALSE(shards.object().activeSelf()) << "gone before the win panel opens";
    shards.object().SetActive(true);
    e->RunSeconds(3.1f);
    EXPECT_FALSE(shards.object().activeSelf()) << "every showing has its own timer";
}

TEST_F(ElementsMap, ItemTutorialStaysOnTheSecondLevelOnly) {
    // Levels count from zero in the saved record, so 1 is the second level.
    struct Case { int level; bool stays; } cases[] = {{0, false}, {1, true}, {2, false}};
    for (auto& c : cases) {
        Boot(R"(, {"name": "ItemTutor", "components": [{"type": "HideItemTutor"}]})", c.level);
        EXPECT_EQ(e->FindObjectOfType<HideItemTutor>(true)->object().activeSelf(), c.stays) << "level " << c.level;
        // Ends this game before the next Boot writes its files again and starts another.
        e.reset();
    }
}

TEST_F(ElementsMap, TutorialHandShowsOnceDrawingMayBeginAndGoesAtTheFirstTouch) {
    Boot(R"(, {"name": "Tutor", "template": "templates/tutorial_hand.json", "position": [0, 0, -6]})");
    HideTutor& tutor = *e->FindObjectOfType<HideTutor>(true);
    // A plain copy for the checks before the touch. Once the hand is destroyed it must not be
    // followed, which is why the later checks ask tutor.hand and the map again.
    Object* hand = tutor.hand.get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->name, "Hand");
    e->Step();
    EXPECT_TRUE(hand->activeSelf()) << "no main screen here: play has begun";

    MapElement& map = *GameplayManager::CurrentMap();
    map.BalloonMovement = false;  // the finger is down
    // Two frames leave room for the touch to be noticed and for the removal to take effect.
    e->Step();
    e->Step();
    EXPECT_EQ(tutor.hand.get(), nullptr) << "gone at the first touch";
    EXPECT_EQ(OnMap("Tutor/Hand"), nullptr);
    map.BalloonMovement = true;  // released without a path
    e->RunFrames(3);
    EXPECT_EQ(OnMap("Tutor/Hand"), nullptr) << "and does not come back";
}

TEST_F(ElementsMap, CameraSwitchPlaysItsAnimationEachTimeTheCharacterStepsOn) {
    Boot(R"(, {"name": "Cam", "components": [{"type": "Animation", "clip": "anim/finish_door_open.json"}],
               "children": [{"name": "Hinge"}]},
              {"name": "Switch", "components": [{"type": "CameraTrigger", "animator": "Map/Cam"},
                                                {"type": "BoxCollider", "isTrigger": true}]})");
    CameraTrigger& sw = *e->FindObjectOfType<CameraTrigger>();
    Animation& anim = *OnMap("Cam")->GetComponent<Animation>();
    // The enabled flag stands for playing: the animation has its clip from the start but waits,
    // disabled, for the switch.
    EXPECT_FALSE(anim.enabled());
    // Tried before the character, because once the animation is enabled a stranger's touch could
    // no longer be told apart.
    sw.OnTriggerEnter(*stranger);
    EXPECT_FALSE(anim.enabled());
    sw.OnTriggerEnter(*player);
    EXPECT_TRUE(anim.enabled());
    EXPECT_TRUE(Spawned("StompFx"));
}
