// The toilet, its button, the finish door and the finish-place trigger on maps with
// and without a toilet button.
#include <gtest/gtest.h>


#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "game/core/object_pool.h"
#include "game/elements/finish_door.h"
#include "game/elements/finish_place_trigger.h"
#include "game/elements/toilet.h"
#include "game/elements/toilet_button.h"
#include "game/game.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "element_map.h"

using namespace ink;
using namespace inkway;

namespace {

// Boots the map with or without the toilet button, the one difference between the two tests. The
// helpers look their objects up afresh on each call and mostly dereference the result unchecked,
// so Boot has to come first.
struct ToiletMap : elements_test::ElementMap {
    void Boot(bool withButton) {
        ElementMap::Boot(withButton
            ? R"(, {"name": "ToiletButton", "template": "templates/toilet_button.json", "position": [3, 0, 0]})"
            : "");
    }
    Toilet& toilet() { return *e->FindObjectOfType<Toilet>(); }
    bool lidPlaying() { return toilet().GetComponent<Animation>()->enabled(); }
    bool glowShown() { return e->Find("GlowOrb") != nullptr; }
    bool doorOpen() { return e->FindObjectOfType<FinishDoor>()->animator()->GetBool("IsOpenDoor"); }
    MapElement& map() { return *GameplayManager::Instance()->mapSpawner()->currentMap(); }
};

}  // namespace

TEST_F(ToiletMap, WithoutAButtonTheToiletOpensOnItsFirstFrame) {
    Boot(false);
    EXPECT_TRUE(map().isOpenToilet);
    EXPECT_TRUE(toilet().isOpen());
    EXPECT_TRUE(lidPlaying());
    EXPECT_TRUE(glowShown());
    // Door and toilet are separate: the toilet is open from the start, but the door waits for the
    // finish place.
    EXPECT_FALSE(doorOpen());
    e->FindObjectOfType<FinishPlaceTrigger>()->OnTriggerEnter(*player);
    EXPECT_TRUE(doorOpen()) << "arriving opens the door";
}

TEST_F(ToiletMap, WithAButtonOnlyTheButtonOpensTheToilet) {
    Boot(true);
    EXPECT_FALSE(map().isOpenToilet);
    // A few extra frames give an unwanted opening time to show itself, since without a button the
    // toilet opens on its first frame.
    e->RunFrames(5);
    EXPECT_FALSE(toilet().isOpen());
    EXPECT_FALSE(lidPlaying());
    EXPECT_FALSE(glowShown());

    e->FindObjectOfType<FinishPlaceTrigger>()->OnTriggerEnter(*player);
    EXPECT_TRUE(doorOpen());
    EXPECT_FALSE(toilet().isOpen()) << "the finish place alone does not open the toilet";
    EXPECT_FALSE(map().isOpenToilet);

    // The stranger is a bare collider with no Character. It has to try first, as the button's
    // collider is off after one good press.
    auto* other = e->CreateObject("Stranger")->AddComponent<SphereCollider>();
    ToiletButton* button = e->FindObjectOfType<ToiletButton>();
    button->OnTriggerEnter(*other);
    EXPECT_FALSE(map().isOpenToilet) << "only the character presses it";

    // One press does everything within the call: map flag, toilet, lid, glow and the button's own
    // collider. No frame runs before the checks.
    button->OnTriggerEnter(*player);
    EXPECT_TRUE(map().isOpenToilet);
    EXPECT_TRUE(toilet().isOpen());
    EXPECT_TRUE(lidPlaying());
    EXPECT_TRUE(glowShown());
    EXPECT_FALSE(button->GetComponent<CapsuleCollider>()->enabled()) << "the button works once";
    EXPECT_TRUE(button->object().GetComponentInChildren<Animation>(true)->enabled()) << "the button goes down";
    bool stomp = false;
    // Any effect named StompFx under the manager counts, wherever it was spawned.
    for (auto* fx : EffectManager::Instance()->object().GetComponentsInChildren<Effect>())
        stomp |= fx->object().name == "StompFx";
    EXPECT_TRUE(stomp);
}
