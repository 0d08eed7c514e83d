// Switches, gates and hazards on a small map built from the shipped templates, with
// the shipped character walking into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tween.h"
#include "game/combat/character.h"
#include "game/core/event_manager.h"
#include "game/core/object_pool.h"
#include "game/elements/barrier.h"
#include "game/elements/barrier_wall.h"
#include "game/elements/car.h"
#include "game/elements/check_point.h"
#include "game/elements/hammer.h"
#include "game/elements/laser.h"
#include "game/elements/obstacles.h"
#include "game/elements/wet_floor.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/movement/enemy_mover.h"
#include "game/movement/path_creator.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/proximity_sound.h"
#include "support/game_level.h"

using namespace ink;
using namespace inkway;

namespace {

// Answers to HideVision the way the character's vision cone does.
class VisionProbe : public Component {
    INK_COMPONENT(VisionProbe, Component)
public:
    int hidden = 0;
    // Registers the method by name, so a sender that does not know this type can still reach it.
    static void Describe(auto& t) { t.method("HideVision", &VisionProbe::HideVision); }
    void HideVision() { ++hidden; }
};
INK_REGISTER(VisionProbe)

std::string Place(const std::string& name, const std::string& tpl, float x, float z, const std::string& comps = "") {
    // Place("Car", "car", -3, 0) gives {"name": "Car", "template": "templates/car.json",
    // "position": [-3.000000, 0, 0.000000]}; to_string writes six decimals, which JSON accepts.
    std::string s = R"({"name": ")" + name + R"(", "template": "templates/)" + tpl + R"(.json", "position": [)" +
                    std::to_string(x) + ", 0, " + std::to_string(z) + "]";
    // `comps` holds ready JSON objects, separated by commas if there are several. When it is empty
    // the key is left out altogether, and the object has just what its template brings.
    if (!comps.empty()) s += R"(, "components": [)" + comps + "]";
    return s + "}";
}

// Starts a level whose map holds the elements a test lists. Most checks then call an element's
// trigger or collision handler directly with `body` or `stranger`, so the outcome does not hang on
// when physics would report the contact. Boot must run before the other helpers, which dereference
// the engine's objects. The engine is declared after the folder and so is destroyed before it.
struct Gates : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;
    Character* player = nullptr;
    Collider* body = nullptr;
    Collider* stranger = nullptr;

    // `things`: the map's elements, as placed template objects.
    void Boot(const std::vector<std::string>& things) {
        // Boot can run more than once within a single test, so the shared pool has to be emptied
        // here and not just once per fixture.
        ObjectPool::poolingMapStr().clear();
        for (const char* dir : {"templates", "sounds", "anim", "materials", "ui", "config"}) files.CopyShipped(dir);
        std::ifstream project(test::SourceDir() + "/assets/project.json");
        files.Write("project.json", std::string(std::istreambuf_iterator<char>(project), {}));
        files.Write("config/am.json", R"({"levels": ["maps/m.json"], "players": "templates/player.json",
                                          "mainCharacters": [{}]})");
        std::string list;
        // Each element brings its own leading comma because the list continues after the finish
        // place. Callers therefore pass plain objects, and an empty vector still yields valid
        // JSON.
        for (auto& t : things) list += ", " + t;
        files.Write("maps/m.json", R"({"object": {"name": "Map", "components": [
              {"type": "MapElement", "playerPoint": "Map/Point"}],
            "children": [{"name": "Point", "position": [0, 0, -6]},
                         {"name": "PathCreator", "template": "templates/path_creator.json"},
                         {"name": "FinishPlace", "template": "templates/finish_place.json", "position": [0, 0, 8]})" +
                                        list + "]}}");
        files.Write("scenes/Level 1.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "EffectManager", "template": "templates/effect_manager.json"},
            {"name": "Spawner", "components": [{"type": "GameplayManager"}, {"type": "MapSpawner"}]}]})");
        e = test::StartGame(files);
        e->Step();
        player = GameplayManager::CurrentPlayer();
        // A fatal check, because the lines below dereference the player.
        ASSERT_NE(player, nullptr);
        // The probe sits on the character's own object, where a HideVision call meant for the
        // character can find it.
        player->object().AddComponent<VisionProbe>();
        body = player->playerCollider();
        // A collider on a bare object that is not the character. Tests send it in first to show
        // that an element ignores it.
        stranger = e->CreateObject("Stranger")->AddComponent<SphereCollider>();
    }

    MapElement& map() { return *GameplayManager::CurrentMap(); }
    // An object by its path below the map ("Gate/Door"), active or not.
    Object* At(const std::string& path) {
        Transform* t = &map().transform();
        size_t from = 0;
        // For "Gate/Door" the first pass cuts at index 4, finds "Gate" and moves `from` to 5; the
        // second finds no slash, takes "Door" and leaves the loop. A name that is not found sets
        // `t` to null, which ends the walk.
        while (t && from <= path.size()) {
            size_t slash = path.find('/', from);
            std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            Transform* next = nullptr;
            // Only direct children are compared, and the loop does not stop at a match, so among
            // siblings of the same name the last one wins.
            for (auto* c : t->children())
                if (c->object().name == part) next = c;
            t = next;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        // A wrong path is recorded as a failure together with its text, and the caller gets null.
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->object() : nullptr;
    }
    // The path must exist, since the result of At is dereferenced at once; the component check
    // then names the path if the object lacks a T.
    template <class T>
    T& Find(const std::string& path) {
        T* c = At(path)->GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // The character is walking a drawn path.
    void Walking() {
        // The points are filled in by hand so that a hazard has a path to clear, and the Run state
        // gives tests a known value to compare with afterwards. The path begins at the map's start
        // point.
        map().pathCreator()->points = {{0, 0, -6}, {0, 0, 0}, {0, 0, 8}};
        player->playerState = PlayerState::Run;
    }
    // Matches the exact object name among the effects below the effect manager.
    bool EffectShown(const std::string& name) {
        for (auto* fx : EffectManager::Instance()->object().GetComponentsInChildren<Effect>())
            if (fx->object().name == name) return true;
        return false;
    }
    static bool On(Object& o) { return o.activeInHierarchy(); }
};

}  // namespace

TEST_F(Gates, ACheckpointPassedTwiceAnnouncesTwiceAndShowsItsFlag) {
    Boot({Place("CheckPoint", "checkpoint", 0, 0)});
    auto& trigger = Find<CheckPointTrigger>("CheckPoint");
    Object& flag = *Find<CheckPoint>("CheckPoint").anotherChkPoint;
    int heard = 0;
    // Adds 1 for an event with id 1 and 0 for any other id, so `heard` counts matching
    // announcements only.
    EventManager::SetActiveCheckPoint.Subscribe(this, 1, [&](int id) { heard += id == 1; });
    EXPECT_FALSE(flag.activeSelf());

    trigger.OnTriggerEnter(*stranger);
    EXPECT_EQ(heard, 0) << "only the character counts";
    trigger.OnTriggerEnter(*body);
    EXPECT_TRUE(flag.activeSelf());
    trigger.OnTriggerEnter(*body);
    EXPECT_EQ(heard, 2) << "the trigger stays armed";
    EXPECT_TRUE(flag.activeSelf());
    // Each pass also logs the flag's path, so two passes leave two equal lines.
    EXPECT_EQ(std::count(e->log.lines().begin(), e->log.lines().end(), flag.path()), 2);
    // The handler refers to the local `heard`, so it must be removed before the test returns.
    EventManager::SetActiveCheckPoint.Unsubscribe(this, 1);

    // Another id leaves it alone; disabled once, it no longer listens.
    auto* cp = &Find<CheckPoint>("CheckPoint");
    // Lowered by hand, because the flag is still up from the passes above and would hide whether
    // the next event raised it.
    flag.SetActive(false);
    EventManager::StartCheckPointEvent(2);
    EXPECT_FALSE(flag.activeSelf());
    cp->SetEnabled(false);
    cp->SetEnabled(true);
    EventManager::StartCheckPointEvent(1);
    EXPECT_FALSE(flag.activeSelf());
}

TEST_F(Gates, TheLaserSwitchTurnsOffItsOwnWallOnceAndIdZeroAlsoEveryLaser) {
    // Two switches, a wall for each of ids 1 and 2, and a plain laser fence.
    Boot({Place("Switch1", "laser_switch", -3, -3), Place("Switch0", "laser_switch", 3, -3, R"({"type": "LaserWallTrigger", "triggerID": 0})"),
          Place("Wall1", "laser_wall", 0, 0), Place("Wall2", "laser_wall", 0, 2, R"({"type": "LaserWall", "laserWallID": 2})"),
          Place("Fence", "laser", 0, 4)});
    e->Step();
    // A wall counts as on while its box collider is enabled; the beams are checked apart from it,
    // since both have to go.
    auto wallOn = [&](const std::string& n) { return Find<BoxCollider>(n).enabled(); };
    auto beamsShown = [&](const std::string& n) {
        int shown = 0;
        // Counts the beams under the wall's first child by their own active flag, whatever their
        // parents' state: 7 while the wall is on, 0 once it is off.
        for (auto* t : At(n)->transform().GetChild(0)->children()) shown += t->object().activeSelf();
        return shown;
    };
    EXPECT_EQ(beamsShown("Wall1"), 7);

    auto& s1 = Find<LaserWallTrigger>("Switch1");
    s1.OnTriggerEnter(*stranger);
    EXPECT_TRUE(wallOn("Wall1"));
    // No frame runs between this call and the checks, so the switch has to reach the wall within
    // the call itself.
    s1.OnTriggerEnter(*body);
    EXPECT_FALSE(wallOn("Wall1"));
    EXPECT_EQ(beamsShown("Wall1"), 0);
    EXPECT_TRUE(wallOn("Wall2")) << "another id stays on";
    EXPECT_EQ(beamsShown("Wall2"), 7);
    EXPECT_TRUE(wallOn("Fence")) << "a plain laser answers only to id 0";
    EXPECT_FALSE(Find<CapsuleCollider>("Switch1").enabled()) << "the switch fires once";
    EXPECT_TRUE(At("Switch1")->GetComponentInChildren<Animation>(true)->enabled()) << "it goes down";
    EXPECT_TRUE(EffectShown("StompFx"));

    // Id 0 reaches every laser, and a laser wall is a laser fence too.
    Find<LaserWallTrigger>("Switch0").OnTriggerEnter(*body);
    // The fence and the second wall were both still on after the first switch, so their going off
    // can only come from id 0.
    EXPECT_FALSE(wallOn("Fence"));
    EXPECT_EQ(beamsShown("Fence"), 0);
    EXPECT_FALSE(wallOn("Wall2"));
    EXPECT_EQ(beamsShown("Wall2"), 0);
}

TEST_F(Gates, HazardsKeepRunningOnIdTenAndOnlyTheirOwnMotionStopsOnIdZero) {
    Boot({Place("Wall1", "laser_wall", 0, 0), Place("Fence", "laser", 0, 2), Place("Obstacle", "obstacle", 0, 4),
          Place("HammerPickup", "hammer", 3, 0)});
    e->RunFrames(3);
    Object& roller = *At("Obstacle/Roller");
    auto& obstacle = *roller.GetComponent<Obstacles>();
    float timeline = 0;
    // A tween that belongs to no element, long enough to be still running at the end. It shows
    // whether stopping the obstacle also stops tweens that are not its own.
    auto other = e->tweens().Float([&] { return timeline; }, [&](float v) { timeline = v; }, 1, 10);

    EventManager::DisableObstacleEvent(10);
    EXPECT_TRUE(Find<BoxCollider>("Wall1").enabled());
    EXPECT_TRUE(Find<BoxCollider>("Fence").enabled());
    EXPECT_TRUE(roller.GetComponent<Collider>()->enabled());
    // A copy of the position, so it stays put while the roller moves on. Only the height is
    // compared, because bobbing shows there.
    Vec3 before = roller.transform().localPosition();
    e->RunFrames(5);
    EXPECT_NE(roller.transform().localPosition().y, before.y) << "the obstacle still bobs";
    EXPECT_TRUE(obstacle.moving());

    // The same event with id 0 takes the opposite path: colliders go off and the roller's motion
    // ends, where id 10 left both alone.
    EventManager::DisableObstacleEvent(0);
    EXPECT_FALSE(Find<BoxCollider>("Wall1").enabled());
    EXPECT_FALSE(Find<BoxCollider>("Fence").enabled());
    EXPECT_FALSE(roller.GetComponent<Collider>()->enabled());
    EXPECT_FALSE(obstacle.moving());
    before = roller.transform().localPosition();
    Quat hammerTurn = At("HammerPickup")->transform().rotation();
    e->RunFrames(5);
    // Exact equality is right here: a stopped roller is no longer written to, so not even a
    // rounding difference may appear.
    EXPECT_EQ(roller.transform().localPosition().y, before.y);
    EXPECT_TRUE(other->IsActive()) << "the rest of the game's tweens keep running";
    // Being active is not enough; a value above 0 shows that the tween has really advanced.
    EXPECT_GT(timeline, 0);
    Quat now = At("HammerPickup")->transform().rotation();
    // A change in any one of the compared parts is enough to count as a turn.
    EXPECT_FALSE(now.x == hammerTurn.x && now.y == hammerTurn.y && now.w == hammerTurn.w) << "the pickup still spins";
}

TEST_F(Gates, WalkingIntoALaserShocksTheCharacter) {
    Boot({Place("Fence", "laser", 0, 0)});
    Walking();
    auto& laser = Find<Laser>("Fence");
    // The stranger goes first: after the character's touch the state is no longer Run, and a wrong
    // reaction to the stranger could not be told apart.
    laser.OnTriggerEnter(*stranger);
    EXPECT_EQ(player->playerState, PlayerState::Run);
    laser.OnTriggerEnter(*body);
    EXPECT_EQ(player->playerState, PlayerState::Shock);
    // The drawn path is emptied along with the state change, so no points are left to walk.
    EXPECT_TRUE(map().pathCreator()->points.empty());
    EXPECT_TRUE(EffectShown("MaleShockFx"));
}

TEST_F(Gates, TheBeamFollowsItsTwoNodes) {
    Boot({Place("Fence", "laser", 0, 0)});
    e->Step();
    auto& beam = Find<laserScript>("Fence/Beams/Beam3");
    // Fatal, because the line is dereferenced right below.
    ASSERT_NE(beam.line(), nullptr);
    EXPECT_FLOAT_EQ(beam.line()->startWidth, 0.2f);
    // One post is moved while the game runs; the step after it is what lets the beam pick up the
    // new place of its nodes.
    At("Fence/PostR")->transform().SetPosition({4, 0, 1});
    e->Step();
    Vec3 end = beam.endPoint->transform().position();
    // Point 1 of the line belongs to the end node and point 0 to the start node, compared with
    // where the nodes stand after the move.
    EXPECT_EQ(beam.line()->GetPosition(1), end);
    EXPECT_EQ(beam.line()->GetPosition(0), beam.startPoint->transform().position());
}

TEST_F(Gates, WithoutTheHammerBarrierAndDoorLose) {
    // Both templates are placed under the name "Gate", so only the child holding the deadly
    // component differs: "Gate/Barrier" or "Gate/Door".
    struct Case { const char* tpl; const char* element; } cases[] = {{"barrier", "Barrier"}, {"hammer_door", "Door"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.tpl);
        // Assigning to `e` would build the new engine before destroying the old one. Resetting
        // first keeps two engines from being alive together; on the first pass the pointer is null
        // and this does nothing.
        e.reset();
        Boot({Place("Gate", c.tpl, 0, 0)});
        Walking();
        Object& gate = *At(std::string("Gate/") + c.element);
        // The handler lives in a different component type on each gate, so the touch is passed to
        // all components of the object and no type has to be named.
        for (auto& comp : gate.components()) comp->OnTriggerEnter(*stranger);
        EXPECT_EQ(player->playerState, PlayerState::Run);
        for (auto& comp : gate.components()) comp->OnTriggerEnter(*body);
        EXPECT_EQ(player->playerState, PlayerState::Lose);
        EXPECT_TRUE(map().pathCreator()->points.empty());
        // Without the hammer the gate stays a trigger, so it reports the character's entry but
        // does not block it like a solid body.
        EXPECT_TRUE(gate.GetComponent<Collider>()->isTrigger);
    }
}

TEST_F(Gates, WithTheHammerTheBarrierBreaksAndTheDoorIsPushedAside) {
    Boot({Place("BarrierGate", "barrier", 0, 0), Place("DoorGate", "hammer_door", 0, 3), Place("HammerPickup", "hammer", 2, -3)});
    Walking();
    Object& barrier = *At("BarrierGate/Barrier");
    Object& door = *At("DoorGate/Door");
    Object& shatter = *barrier.GetComponent<Barrier>()->shatter_cut;
    EXPECT_FALSE(shatter.activeSelf());

    // The pickup changes the gates at once: both colliders become solid, so contact now arrives as
    // a collision and not as a trigger, and the door's body stops being kinematic so that forces
    // can move it.
    Find<Hammer>("HammerPickup").OnTriggerEnter(*body);
    EXPECT_TRUE(map().isHoldHammer);
    EXPECT_FALSE(At("HammerPickup")->activeSelf());
    EXPECT_TRUE(EffectShown("LootFx"));
    EXPECT_FALSE(barrier.GetComponent<Collider>()->isTrigger);
    EXPECT_FALSE(door.GetComponent<Collider>()->isTrigger);
    EXPECT_FALSE(door.GetComponent<Rigidbody>()->isKinematic);

    // Still a trigger for a moment (or enabled too late for the event): no longer deadly.
    barrier.GetComponent<Barrier>()->OnTriggerEnter(*body);
    EXPECT_EQ(player->playerState, PlayerState::Run);

    // Contacts are built by hand with the fields the handlers get here: the object touched and,
    // for the character, its collider.
    Collision touch;
    touch.object = &player->object();
    touch.collider = body;
    Collision other;
    other.object = &stranger->object();
    barrier.GetComponent<Barrier>()->OnCollisionEnter(other);
    EXPECT_TRUE(barrier.activeSelf()) << "only the character breaks it";
    barrier.GetComponent<Barrier>()->OnCollisionEnter(touch);
    EXPECT_FALSE(barrier.activeSelf());
    EXPECT_TRUE(shatter.activeSelf());

    door.GetComponent<ClosedDoorTrigger>()->OnCollisionEnter(touch);
    float z0 = door.transform().position().z;
    e->RunFrames(10);
    // Adds the door's forward speed to the distance it has covered, so the push counts whether it
    // shows as speed, as movement or as both. A door that moved 0.3 and came to rest would still
    // pass.
    EXPECT_GT(door.GetComponent<Rigidbody>()->velocity().z + (door.transform().position().z - z0), 0)
        << "pushed along world forward";
}

TEST_F(Gates, TheDumbbellOpensTheBarrierWallAndTheDoorsWithItsId) {
    Boot({Place("Gate1", "dumbbell_gate", 0, 0), Place("Gate2", "dumbbell_gate", 0, 4),
          Place("DumbbellPickup", "dumbbell", 3, -3)});
    e->Step();
    // The second gate's door listens for id 2.
    Object* doors[2] = {At("Gate1/Door"), At("Gate2/Door")};
    // Set after the map is already running, so the door has to compare its id when the event
    // arrives.
    doors[1]->GetComponent<ClosedDoor>()->closedDoorID = 2;
    auto& wall = Find<OpenBarrierWall>("Gate1/BarrierWall");
    Object& leftWeight = *wall.dumbbell;
    EXPECT_FALSE(leftWeight.activeSelf());
    Walking();

    // First try with empty hands: the wall must neither use itself up nor open anything, or the
    // later try with the dumbbell would prove nothing.
    wall.OnTriggerEnter(*body);
    EXPECT_TRUE(wall.GetComponent<CapsuleCollider>()->enabled()) << "without the dumbbell it stays armed";
    EXPECT_TRUE(doors[0]->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(doors[0]->GetComponentInChildren<Animation>(true)->enabled());

    Find<Dumbbell>("DumbbellPickup").OnTriggerEnter(*body);
    EXPECT_TRUE(map().isHoldDumbbell);
    // The stranger touches the wall while the character holds the dumbbell; holding it is not
    // enough, the one who enters must be the character.
    wall.OnTriggerEnter(*stranger);
    EXPECT_TRUE(map().isHoldDumbbell);
    wall.OnTriggerEnter(*body);
    EXPECT_FALSE(map().isHoldDumbbell) << "the dumbbell stays at the wall";
    EXPECT_TRUE(leftWeight.activeSelf());
    // The wall's trigger goes off once it is used, so the wall cannot take a second dumbbell.
    EXPECT_FALSE(wall.GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(doors[0]->GetComponent<Collider>()->enabled()) << "its door opens";
    EXPECT_TRUE(doors[1]->GetComponent<Collider>()->enabled()) << "a door with another id stays shut";
    EXPECT_TRUE(doors[0]->GetComponentInChildren<Animation>(true)->enabled()) << "its bars lift";
    EXPECT_FALSE(doors[1]->GetComponentInChildren<Animation>(true)->enabled())
        << "the bars of a door that stays shut stay down";
    EXPECT_EQ(player->playerState, PlayerState::Run);

    // Bars without a door of their own lift on any opening.
    Object* loose = e->CreateObject("LooseBars");
    // The bars start with their animation disabled, so finding it enabled later can only be the
    // work of the event.
    e->CreateObject("Bars", &loose->transform())->AddComponent<Animation>()->SetEnabled(false);
    loose->AddComponent<OpenBarrierAnim>();
    // The second gate's door listens for id 2, so 7 must lift the loose bars and leave that door
    // shut.
    EventManager::OpenDoorEvent(7);
    EXPECT_TRUE(loose->GetComponentInChildren<Animation>(true)->enabled());
    EXPECT_TRUE(doors[1]->GetComponent<Collider>()->enabled());
}

TEST_F(Gates, AWetFloorKeepsTheStateAndMakesTheCharacterSlip) {
    Boot({Place("WetFloor", "wet_floor", 0, 0)});
    Walking();
    auto& wet = Find<WetFloor>("WetFloor");
    auto* probe = player->GetComponent<VisionProbe>();
    wet.OnTriggerEnter(*stranger);
    EXPECT_EQ(probe->hidden, 0);
    wet.OnTriggerEnter(*body);
    // Unlike the laser, the wet floor leaves the state at Run although it also empties the path;
    // the slip shows in the animation instead.
    EXPECT_EQ(player->playerState, PlayerState::Run);
    EXPECT_TRUE(map().pathCreator()->points.empty());
    // Exactly one call: the stranger's entry added none and the character's added one.
    EXPECT_EQ(probe->hidden, 1);
    // The animator needs some frames to arrive in the new state, so its name is read only after
    // they have run.
    e->RunFrames(12);
    EXPECT_TRUE(player->animatorComponent()->GetCurrentStateInfo(0).IsName("Scissor Kick"));
}

TEST_F(Gates, TouchingTheObstacleKillsOnce) {
    Boot({Place("Obstacle", "obstacle", 0, 0)});
    Walking();
    auto& roller = Find<Obstacles>("Obstacle/Roller");
    roller.OnTriggerEnter(*stranger);
    EXPECT_EQ(player->playerState, PlayerState::Run);
    roller.OnTriggerEnter(*body);
    EXPECT_EQ(player->playerState, PlayerState::Die);
    // The roller turns its own collider off within the touch, which keeps it from killing a second
    // time.
    EXPECT_FALSE(roller.GetComponent<Collider>()->enabled());
    EXPECT_TRUE(EffectShown("BloodPoolFx"));
}

TEST_F(Gates, ACarThatRunsIntoTheCharacterStopsAndEndsTheLevel) {
    // The route is written out as JSON because Place always names a template. The car is placed on
    // the route's first point, x = -3, and gets its mover through the extra component.
    Boot({R"({"name": "Route", "components": [{"type": "EnemyPaths", "speed": 3, "loop": false}],
              "children": [{"name": "A", "position": [-3, 0, 0]}, {"name": "B", "position": [3, 0, 0]}]})",
          Place("Car", "car", -3, 0, R"({"type": "EnemyMover", "enemyPaths": "Map/Route"})")});
    e->RunFrames(30);
    Walking();
    auto& car = Find<Car>("Car");
    auto& mover = *car.GetComponent<EnemyMover>();
    EXPECT_GT(car.transform().position().x, -3) << "it drives its route";
    Collision other;
    other.object = &stranger->object();
    car.OnCollisionEnter(other);
    // `canMove` must survive the stranger's contact, so that its fall to false below is tied to
    // the character.
    EXPECT_TRUE(mover.canMove);
    EXPECT_EQ(player->playerState, PlayerState::Run);

    Collision touch;
    touch.object = &player->object();
    touch.collider = body;
    car.OnCollisionEnter(touch);
    EXPECT_FALSE(mover.canMove) << "the car stops on its route";
    EXPECT_EQ(player->playerState, PlayerState::Lose);
    EXPECT_TRUE(map().pathCreator()->points.empty());
    EXPECT_NE(std::find(e->log.lines().begin(), e->log.lines().end(), "Collide"), e->log.lines().end());
    e->RunFrames(2);  // the step already queued
    // Taken after the queued step has played out, so the comparison below starts from where the
    // car came to rest.
    float x = car.transform().position().x;
    e->RunFrames(30);
    // As many frames as carried the car off its start earlier now leave it in place, within 0.01.
    EXPECT_NEAR(car.transform().position().x, x, 0.01f);
}

TEST(ProximitySound, LoudNearSilentFarStraightBetween) {
    // Built without an engine, since the volume is worked out from these three fields and the
    // distance passed in.
    ProximitySound s;
    s.nearDistance = 2;
    s.farDistance = 10;
    s.maxVolume = 0.5f;
    // Between 2 and 10 the volume falls in a straight line: at 6 it is (10 - 6) / (10 - 2) * 0.5 =
    // 0.25. The cases at 0 and 40 check the clamping, as the same line would give 0.625 and a
    // negative volume there.
    struct { float d, v; } cases[] = {{0, 0.5f}, {2, 0.5f}, {6, 0.25f}, {10, 0}, {40, 0}};
    for (auto c : cases) EXPECT_FLOAT_EQ(s.VolumeAt(c.d), c.v) << c.d;
}
