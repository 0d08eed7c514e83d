// Pickups, items and the box disguise on a small map built from the shipped
// templates: gold into the saved record, keys, skins, stacks, bombs, item counters
// and the countdown ring.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/object_pool.h"
#include "game/combat/enemy_melee.h"
#include "game/elements/base_interaction.h"
#include "game/elements/bomb.h"
#include "game/elements/box_pickup.h"
#include "game/elements/frozen_bomb.h"
#include "game/elements/gold.h"
#include "game/elements/item_count.h"
#include "game/elements/item_stack.h"
#include "game/elements/items_manager.h"
#include "game/elements/key_rotate.h"
#include "game/elements/pickable_items.h"
#include "game/elements/prison_ally.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "element_map.h"

using namespace ink;
using namespace inkway;

using PickupMap = elements_test::ElementMap;

// The trigger handlers are called by hand with a collider, so no test step depends on the
// character walking into the coin. The refused touch has to come first, because the coin is
// switched off once the player has taken it.
TEST_F(PickupMap, GoldPaysIntoTheSavedRecordAtOnceAndOnlyForThePlayer) {
    // The text opens with a comma because it continues a list of map objects; a test that adds
    // nothing passes an empty string.
    Boot(R"(, {"name": "Coin", "template": "templates/gold_coin.json", "position": [0, 0, 0],
               "components": [{"type": "Gold", "goldAmount": 25}]})");
    Gold& gold = Find<Gold>();
    // Kept by value, so it still holds the old pose when the coin has turned. Only the start and
    // end poses are compared, which proves movement but not its direction or the number of turns.
    Quat before = gold.transform().rotation();
    e->RunSeconds(1);
    EXPECT_GT(std::abs(Quat::Angle(before, gold.transform().rotation())), 30.0f) << "the coin spins";

    gold.OnTriggerEnter(*stranger);
    EXPECT_TRUE(gold.object().activeSelf());
    EXPECT_EQ(record().Gold, 0);

    gold.OnTriggerEnter(*player);
    EXPECT_FALSE(gold.object().activeSelf());
    // The record stood at 0 just before, so 25 is exactly one payment of goldAmount; paying twice
    // would give 50.
    EXPECT_EQ(record().Gold, 25);
    EXPECT_EQ(Stored()["Gold"], 25) << "saved before the level ends";
    EXPECT_TRUE(Spawned("LootFx"));
}

TEST_F(PickupMap, KeyGivesTheKeyAndItsStackItemWhenOneIsSet) {
    Boot(R"(, {"name": "Key", "template": "templates/key.json",
               "components": [{"type": "KeyRotate", "stackItem": "templates/carried_key.json"}]},
              {"name": "PlainKey", "template": "templates/key.json", "position": [2, 0, 0]})");
    // The key without a stack item goes first. After the other key has been taken there is a
    // CarriedKey in the scene, and the search by name could no longer show that this one made
    // none.
    KeyRotate& plain = *OnMap("PlainKey")->GetComponent<KeyRotate>();
    plain.OnTriggerEnter(*player);
    EXPECT_FALSE(plain.object().activeSelf());
    EXPECT_EQ(e->Find("CarriedKey"), nullptr) << "no stack item set";

    KeyRotate& key = *OnMap("Key")->GetComponent<KeyRotate>();
    key.OnTriggerEnter(*stranger);
    EXPECT_TRUE(key.object().activeSelf());
    key.OnTriggerEnter(*player);
    EXPECT_FALSE(key.object().activeSelf());
    EXPECT_TRUE(player->object().GetComponent<Character>()->hasKey);
    Object* carried = e->Find("CarriedKey");
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->transform().parent(), nullptr) << "at the top of the scene";
    // With no parent, the world position is the item's own, so the height comes from the carried
    // template and not from where the key lay or where the player stands.
    EXPECT_NEAR(carried->transform().position().y, 2, 1e-4) << "where its template puts it";
}

TEST_F(PickupMap, SkinPickupRecoloursTheCharacterAndSkillPickupOnlyDisappears) {
    // Both objects carry the same component, and only the data file named in itemsData decides
    // whether the pickup changes the look.
    Boot(R"(, {"name": "Skin", "components": [{"type": "PickableItems", "itemsData": "config/mint_skin.json"}]},
              {"name": "Skill", "components": [{"type": "PickableItems", "itemsData": "config/mini_skill.json"}]})");
    auto* torso = part("Model/Hips/Torso").GetComponent<SkinnedMeshRenderer>();
    auto* head = part("Model/Hips/Head/HeadMesh").GetComponent<SkinnedMeshRenderer>();
    // The path is copied as text before any pickup, so it can be compared after the renderer has
    // been given another material. The skill is tried before the skin for the same reason: this
    // starting value must still be the right one.
    std::string torsoBefore = torso->sharedMaterial()->path;

    PickableItems& skill = *OnMap("Skill")->GetComponent<PickableItems>();
    skill.OnTriggerEnter(*player);
    EXPECT_FALSE(skill.object().activeSelf());
    EXPECT_EQ(torso->sharedMaterial()->path, torsoBefore) << "a skill changes no material";

    PickableItems& skin = *OnMap("Skin")->GetComponent<PickableItems>();
    skin.OnTriggerEnter(*stranger);
    EXPECT_TRUE(skin.object().activeSelf());
    skin.OnTriggerEnter(*player);
    EXPECT_FALSE(skin.object().activeSelf());
    // One skin file sets two different materials, one for the torso and one for the head, so both
    // renderers are checked.
    EXPECT_EQ(torso->sharedMaterial()->path, "materials/mint.json");
    EXPECT_EQ(head->sharedMaterial()->path, "materials/sunny.json");
}

TEST_F(PickupMap, BoxDisguiseTogglesTheLookButKeepsTheLayerAndTheSkillOff) {
    Boot(R"(, {"name": "Skill", "position": [2, 0, 0]},
              {"name": "Crate", "template": "templates/box_pickup.json", "position": [0, 0, 0]})");
    // A plain object plays the equipped skill. It needs no skill component, since the test only
    // watches whether the disguise switches it off.
    items().currentSkill = OnMap("Skill");
    Object& box = part("Model/BoxSkin");
    int defaultLayer = player->object().layer;
    EXPECT_FALSE(box.activeSelf());

    // The bus carries ids for several items, and every listener hears each raise. Ids 10 and 0
    // must therefore leave both the disguise flag and the layer alone.
    EventManager::DisableObstacleEvent(10);
    EventManager::DisableObstacleEvent(0);
    EXPECT_FALSE(items().inBox()) << "only id 3 is the box";
    EXPECT_EQ(player->object().layer, defaultLayer);

    Find<BoxPickup>().OnTriggerEnter(*player);  // raises the box id on the bus
    EXPECT_TRUE(box.activeSelf());
    for (const char* p : {"Model/Hips", "Model/LegL", "Model/LegR"}) EXPECT_FALSE(part(p).activeSelf()) << p;
    EXPECT_EQ(e->LayerToName(player->object().layer), "Ignore Raycast");
    EXPECT_FALSE(OnMap("Skill")->activeSelf());

    // The first toggle left the skill inactive. It is switched on by hand here, otherwise the last
    // check would pass even if the second toggle did nothing to it.
    OnMap("Skill")->SetActive(true);
    // This goes straight to the items manager with the box id instead of through the bus. The same
    // call that puts the box on takes it off, so the result depends on the state before it.
    items().EquipSkill(3);
    EXPECT_FALSE(box.activeSelf()) << "the second time the normal look is back";
    for (const char* p : {"Model/Hips", "Model/LegL", "Model/LegR"}) EXPECT_TRUE(part(p).activeSelf()) << p;
    EXPECT_EQ(e->LayerToName(player->object().layer), "Ignore Raycast") << "the layer is not given back";
    EXPECT_FALSE(OnMap("Skill")->activeSelf()) << "the skill is switched off again";
}

TEST_F(PickupMap, ThreeItemsStackFromTheBottom) {
    Boot(R"(, {"name": "Stack", "position": [0, 0, 2], "components": [
                 {"type": "ItemStack", "stackPosition": "Map/Stack/Base"}, {"type": "BoxCollider", "isTrigger": true}],
               "children": [{"name": "Base", "position": [0, 0.5, 0]}]},
              {"name": "A", "tag": "Item", "scale": [0.5, 0.5, 0.5], "components": [{"type": "SphereCollider"}]},
              {"name": "B", "tag": "Item", "scale": [0.5, 0.5, 0.5], "components": [{"type": "SphereCollider"}]},
              {"name": "C", "tag": "Item", "scale": [0.5, 0.5, 0.5], "components": [{"type": "SphereCollider"}]})");
    ItemStack& stack = Find<ItemStack>();
    // The base height is read before anything is stacked, and the expected heights below are
    // offsets from this copy.
    Vec3 base = OnMap("Stack/Base")->transform().position();
    stack.OnTriggerEnter(*player);  // not an item
    EXPECT_EQ(stack.parentPickup.get(), nullptr);
    // The order of arrival matters: the first item becomes parentPickup and the later ones hang
    // under it, so A, B, C gives a different tree from C, B, A.
    for (const char* name : {"A", "B", "C"})
        stack.OnTriggerEnter(*OnMap(name)->GetComponent<Collider>());
    Object* a = OnMap("Stack/Base/A");
    ASSERT_NE(a, nullptr) << "the first item hangs under the stack position";
    EXPECT_EQ(stack.parentPickup.get(), a);
    // Items sit half a unit apart, and each newcomer goes in at the bottom and lifts the earlier
    // ones. After three, A has been raised twice (2 x 0.5 = 1.0), B once (0.5) and C not at all
    // (0). B and C are both direct children of A, not of each other, as the paths show.
    struct Case { const char* path; float above; } cases[] = {
        {"Stack/Base/A", 1.0f}, {"Stack/Base/A/B", 0.5f}, {"Stack/Base/A/C", 0.0f}};
    for (auto& c : cases) {
        Object* o = OnMap(c.path);
        ASSERT_NE(o, nullptr) << c.path;
        EXPECT_NEAR(o->transform().position().y - base.y, c.above, 1e-4) << c.path;
        EXPECT_NEAR(o->transform().position().x, base.x, 1e-4) << c.path;
    }
}

TEST_F(PickupMap, BombsLieColdUntilTheStrokeThenTakeGuards) {
    // The guard stands about 0.36 from the bomb (0.3 across, 0.2 along), so it is in it from the
    // start. Dummy and its Part carry the guard tag but no guard component, and are used for the
    // second half.
    Boot(R"(, {"name": "Bomb", "template": "templates/bomb.json", "position": [0, 0, 0]},
              {"name": "Guard", "template": "templates/guard_melee.json", "position": [0.3, 0, 0.2]},
              {"name": "Dummy", "tag": "Enemy", "position": [5, 0, 0], "children": [
                 {"name": "Part", "tag": "Enemy", "components": [{"type": "SphereCollider"}]}]})");
    e->Step();
    Bomb& bomb = Find<Bomb>();
    Object* guard = OnMap("Guard");
    ASSERT_TRUE(bomb.fuse);
    EXPECT_FALSE(bomb.fuse->activeSelf()) << "no spark before the stroke";
    // The guard's touch reaches the bomb while it is cold. Neither may vanish yet, and no further
    // touch is sent for this guard later in the test.
    bomb.OnTriggerEnter(*guard->GetComponent<Collider>());
    EXPECT_TRUE(guard->activeSelf()) << "a patrol walks through a cold bomb";
    EXPECT_TRUE(bomb.object().activeSelf());
    bomb.OnTriggerEnter(*player);

    // The guard is already inside, so no new enter call follows the stroke. Lighting the bomb has
    // to deal with whoever stands in it during this one event, which is why the checks come
    // without a step in between.
    EventManager::EnemyMovementEvent();  // the stroke is accepted
    EXPECT_TRUE(bomb.armed());
    EXPECT_FALSE(guard->activeSelf()) << "the guard standing in the bomb when it is lit goes at once";
    EXPECT_FALSE(bomb.object().activeSelf());
    EXPECT_TRUE(Spawned("BombExplosionFx"));

    // Lit, it takes the next thing tagged as a guard that walks in; something tagged as
    // a guard without being one loses only the touching object.
    bomb.object().SetActive(true);
    bomb.OnTriggerEnter(*player);
    EXPECT_TRUE(bomb.object().activeSelf()) << "the character walks past bombs";
    // No second stroke event is raised after the bomb was switched back on, so this touch also
    // shows that it stays lit through being hidden and shown.
    bomb.OnTriggerEnter(*OnMap("Dummy/Part")->GetComponent<Collider>());
    EXPECT_FALSE(OnMap("Dummy/Part")->activeSelf());
    EXPECT_TRUE(OnMap("Dummy")->activeSelf());
}

TEST_F(PickupMap, AnIceBombKickedByTheCharacterBurstsOnLandingAndFreezesTheSentryBesideIt) {
    // From the bomb's resting place the near sentry is about 1.8 away (1.5 across, 1 along) and
    // the far one about 7.2 (6 across, 4 along). The burst has to reach the first and miss the
    // second.
    Boot(R"(, {"name": "Floor", "template": "templates/floor.json", "position": [0, -0.1, 0], "scale": [12, 0.2, 16]},
              {"name": "Ice", "template": "templates/frozen_bomb.json", "position": [2, 0, 0]},
              {"name": "Near", "template": "templates/guard_sentry.json", "position": [3.5, 0, 1], "rotation": [0, 90, 0]},
              {"name": "Far", "template": "templates/guard_sentry.json", "position": [-4, 0, 4], "rotation": [0, 90, 0]})");
    FrozenBomb& ice = Find<FrozenBomb>();
    e->RunSeconds(1);
    EXPECT_TRUE(ice.object().activeSelf()) << "resting on the floor it waits";
    EXPECT_NEAR(ice.transform().position().y, 0, 1e-3) << "its body rests on the floor";
    // The bomb has not been kicked yet, so contact with the very plane it will later burst on must
    // change nothing.
    ice.OnTriggerEnter(*OnMap("Floor/Plane")->GetComponent<Collider>());
    EXPECT_TRUE(ice.object().activeSelf()) << "only a landing sets it off";

    ice.OnTriggerEnter(*player);
    // The flight is sampled twice: 0.2 s after the kick the bomb must be more than 0.5 up and
    // whole, and by 0.7 s it must have come down and burst. Changing the kick or gravity can move
    // the bomb out of these windows.
    e->RunSeconds(0.2f);
    EXPECT_GT(ice.transform().position().y, 0.5f) << "kicked up";
    EXPECT_TRUE(ice.object().activeSelf());
    e->RunSeconds(0.5f);
    EXPECT_FALSE(ice.object().activeSelf()) << "burst on landing on the plane";
    EXPECT_TRUE(Spawned("FrozenFx"));
    e->RunSeconds(0.2f);
    auto* near = OnMap("Near")->GetComponent<EnemyMelee>();
    auto* far = OnMap("Far")->GetComponent<EnemyMelee>();
    EXPECT_EQ(near->health, 0) << "frozen";
    EXPECT_FALSE(OnMap("Near/FOV")->activeSelf()) << "its cone is gone";
    EXPECT_EQ(far->health, 1) << "out of the ice's reach";
    // Freezing takes the guard's health and cone at once, but the swap from model to shards comes
    // later. At least 2.3 s have passed since the burst by now (0.2 + 2.1).
    e->RunSeconds(2.1f);
    EXPECT_FALSE(OnMap("Near/Model")->activeSelf());
    EXPECT_TRUE(OnMap("Near/Shatters")->activeSelf()) << "the frozen guard shatters";
}

TEST_F(PickupMap, APrisonerClimbsOntoTheCharacterAndRidesWithIt) {
    Boot(R"(, {"name": "Cell", "position": [3, 0, 0], "children": [
                 {"name": "Prisoner", "template": "templates/prisoner.json", "position": [0.5, 0, 0.5],
                  "rotation": [0, 40, 0]}]})");
    PrisonAlly& ally = Find<PrisonAlly>();
    MapElement* map = GameplayManager::CurrentMap();
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->isOpenToilet) << "the toilet waits for the prisoner";
    // Nothing in the test hands the character over; the prisoner has found it by itself by the
    // time the map is up.
    EXPECT_EQ(ally.character.get(), player->object().GetComponent<Character>());
    ally.OnTriggerEnter(*stranger);
    EXPECT_FALSE(ally.carried());
    EXPECT_FALSE(map->isOpenToilet);
    EXPECT_NEAR(ally.transform().localPosition().x, 0.5f, 1e-4);

    ally.OnTriggerEnter(*player);
    EXPECT_TRUE(ally.carried());
    Transform& seat = *player->transform().Find("CarryPoint");
    EXPECT_EQ(ally.transform().parent(), &seat) << "on the character's back";
    EXPECT_NEAR(Distance(ally.transform().position(), seat.position()), 0, 1e-4);
    // The prisoner began turned by 40 degrees in its cell. A local rotation of identity shows that
    // it takes the seat's facing and drops its own.
    EXPECT_NEAR(Quat::Angle(ally.transform().localRotation(), Quat::Identity()), 0, 1e-3);
    EXPECT_FALSE(ally.GetComponent<Collider>()->enabled()) << "freed once";
    EXPECT_TRUE(Spawned("LootFx"));
    EXPECT_TRUE(map->isOpenToilet) << "brought along, it opens the toilet";

    // No step is run after the move. The prisoner follows because it is a child of the seat, not
    // through a per-frame update.
    player->transform().SetPosition({-2, 0, 4});
    EXPECT_NEAR(Distance(ally.transform().position(), seat.position()), 0, 1e-4) << "it rides along";
    // The collider is off by now, so the handler is called directly to show that a repeated touch
    // leaves the prisoner in its seat.
    ally.OnTriggerEnter(*player);
    EXPECT_EQ(ally.transform().parent(), &seat);
}

// ---- the item bar ------------------------------------------------------------

namespace {

// Builds a counter by hand instead of from a template. The three pointers refer to the counter
// built last and are stale once its object is destroyed.
struct ItemBar : PickupMap {
    ItemCount* counter = nullptr;
    Image* img = nullptr;
    Text* label = nullptr;

    ItemCount& Counter(int itemID) {
        Object* o = e->CreateObject("Counter");
        // The object stays inactive until itemID, image and sprites are set, because the counter
        // refreshes itself when shown. Activated earlier, it would do so with its fields half
        // filled.
        o->SetActive(false);
        img = o->AddComponent<Image>();
        Object* child = e->CreateObject("Label", &o->transform());
        label = child->AddComponent<Text>();
        counter = o->AddComponent<ItemCount>();
        counter->itemID = itemID;
        counter->itemImg = img;
        // The order is fixed: slot 0 is the picture for having some of the item, slot 1 the one
        // for having none.
        counter->spritesImg.resize(2);
        counter->spritesImg[0].path = "ui/sprites/some.png";
        counter->spritesImg[1].path = "ui/sprites/none.png";
        o->SetActive(true);
        e->Step();
        return *counter;
    }
};

}  // namespace

TEST_F(ItemBar, CountersShowTheirOwnRecordFieldAndRefreshOnEveryRaise) {
    Boot("");
    // Member pointers tie each item id to its field in the saved record, so a counter that reads a
    // neighbour's field fails by its id.
    struct Case { int id; int DataManager::UserData::*field; } cases[] = {
        {0, &DataManager::UserData::bombItems}, {1, &DataManager::UserData::freezeItems},
        {2, &DataManager::UserData::disableTraps}, {3, &DataManager::UserData::hints},
        {4, &DataManager::UserData::invisibleBoxes}};
    for (auto& c : cases) {
        ItemCount& count = Counter(c.id);
        EXPECT_EQ(label->text, "") << "id " << c.id << ": none yet";
        EXPECT_EQ(img->sprite.path, "ui/sprites/none.png") << "id " << c.id;
        record().*c.field = 12;
        // Neither 10 here nor 3 below has to match the counter's own id: any raise makes it read
        // the record again.
        EventManager::DisableObstacleEvent(10);
        EXPECT_EQ(label->text, "x12") << "id " << c.id;
        EXPECT_EQ(img->sprite.path, "ui/sprites/some.png") << "id " << c.id;
        record().*c.field = 0;
        EventManager::DisableObstacleEvent(3);
        EXPECT_EQ(label->text, "") << "id " << c.id << ": back to none";
        EXPECT_EQ(img->sprite.path, "ui/sprites/none.png") << "id " << c.id;
        count.object().SetActive(false);
        record().*c.field = 5;
        EventManager::DisableObstacleEvent(10);
        EXPECT_EQ(label->text, "") << "id " << c.id << ": a hidden counter is not subscribed";
        count.object().SetActive(true);
        EXPECT_EQ(label->text, "x5") << "id " << c.id << ": refreshed when shown again";
        // The field goes back to 0 and the counter is destroyed before the next pass builds its
        // own. `count`, `img` and `label` must not be used after that.
        record().*c.field = 0;
        e->Destroy(&count.object());
        e->Step();
    }
}

TEST_F(ItemBar, ACounterOfAnUnknownItemShowsNoNumber) {
    Boot("");
    // A non-zero bomb count makes a wrong fallback to item 0 visible: it would show a number
    // instead of an empty label.
    record().bombItems = 3;
    ItemCount& count = Counter(7);
    // Old text is planted so that the empty label below proves it was cleared, not merely never
    // written.
    label->text = "x9";
    count.setItemNums(0);
    EXPECT_EQ(label->text, "");
    count.ItemCountFunc(-2);
    EXPECT_EQ(img->sprite.path, "ui/sprites/none.png") << "below zero counts as none";
}

TEST_F(ItemBar, CountdownRingFillsStopsAndEmpties) {
    Boot("");
    Object* o = e->CreateObject("BombButton");
    Image* ring = o->AddComponent<Image>();
    auto* b = o->AddComponent<BaseInteraction>();
    b->outlineInteracting = ring;
    b->timeCountdownInteraction = 1;
    b->Init();
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0);

    b->StartCountdown();
    EXPECT_TRUE(b->IsCountdown());
    e->RunSeconds(0.5f);
    float half = ring->fillAmount();
    // Half of a one-second countdown should fill about half the ring. The wide bounds leave room
    // for frame steps and only demand that it is under way and not finished.
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 1.0f);
    b->StopCountdown();
    EXPECT_FALSE(b->IsCountdown());
    // 0.5 + 0.7 s is more than the whole second, so a countdown that ran on after the stop would
    // have filled the ring by now.
    e->RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0) << "a stopped ring stays empty";

    b->StartCountdown();
    e->RunSeconds(0.3f);
    // A second start while the first is running must not leave two timers. The wait of 1.2 s after
    // the stop outlasts a full countdown, so a leftover from either press would show up as a
    // filled ring.
    b->StartCountdown();  // pressed again while counting
    e->RunSeconds(0.2f);
    b->StopCountdown();
    e->RunSeconds(1.2f);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0) << "no countdown left behind fills it again";

    b->StartCountdown();
    e->RunSeconds(1.2f);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 1) << "a finished countdown stays full";
    // Running out does not end the countdown state; it stays set until the countdown is stopped or
    // the button hidden.
    EXPECT_TRUE(b->IsCountdown());
    o->SetActive(false);
    EXPECT_FALSE(b->IsCountdown()) << "hiding the button stops it";
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0);
}
