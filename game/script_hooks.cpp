#include "game/level/running_level.h"
#include "game/ui/save_notice.h"
#include "game/script_hooks.h"

#include <set>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/combat/boss.h"
#include "game/combat/character.h"
#include "game/combat/enemy.h"
#include "game/combat/wall.h"
#include "game/core/data_manager.h"
#include "game/elements/gold.h"
#include "game/elements/hide_wall.h"
#include "game/elements/hide_tutor.h"
#include "game/elements/items_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/level_stars.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/movement/balloon_trigger.h"
#include "game/movement/path_creator.h"
#include "game/screens.h"
#include "game/ui/gui_manager.h"
#include "game/ui/in_game_screen.h"
#include "game/vision/field_of_view_player.h"

namespace inkway {

namespace {

ink::Json Vec(ink::Vec3 v) { return ink::Json::array({v.x, v.y, v.z}); }

// Prefers the centre of the collider's bounds, which can lie away from the object's own position;
// the position serves only when there is no collider.
std::optional<ink::Vec3> AreaCentre(ink::Engine& e, const char* tag) {
    ink::Object* o = e.FindWithTag(tag);
    if (!o) return std::nullopt;
    if (auto* c = o->GetComponent<ink::Collider>()) return c->bounds().center;
    return o->transform().position();
}


const std::set<std::string> kConditions = {"mainScreen", "inGame", "endgame", "winPanel", "losePanel",
                                           "tapScreen", "skinScreen", "settings", "pause", "win", "lose", "over", "noInternet"};

// What the character wears: the skin id put on, the body's material and the accessory.
ink::Json WornSkin(Character& c) {
    ink::Json s;
    MapSpawner* m = GameplayManager::Instance() ? GameplayManager::Instance()->mapSpawner() : nullptr;
    // -1 means there is no map spawner to ask.
    s["id"] = m ? m->wornSkinId() : -1;
    ItemsManager* items = c.itemsManager.get();
    ink::Material* body = nullptr;
    // Keeps the material of the first live renderer that has one; later renderers are consulted
    // only while none has been found.
    if (items)
        for (auto& r : items->bodySkinned)
            if (r && !body) body = r->sharedMaterial();
    s["body"] = body ? ink::Json(body->path) : ink::Json(nullptr);
    ink::Object* acc = items ? items->accessory() : nullptr;
    s["accessory"] = acc ? ink::Json(acc->name) : ink::Json(nullptr);
    return s;
}

// Every sound started during the run, in order, with the volume it was sent at.
ink::Json AudioPlayed(ink::Engine& e) {
    ink::Json out = ink::Json::array();
    if (auto* a = e.GetSystem<ink::Audio>())
        for (const auto& p : a->played())
            out.push_back({{"clip", p.clip}, {"volume", p.volume}, {"loop", p.loop}, {"oneShot", p.oneShot}});
    return out;
}

}  // namespace

ink::Vec3 SurfacePoint(ink::Engine& e, float x, float z) {
    // The surface is what the drawing ray may hit: the path creator's layers.
    ink::RaycastHit hit;
    auto& physics = ink::PhysicsWorld::Of(e);
    uint32_t mask = physics.defaultRaycastLayers();
    if (MapElement* m = RunningMap(e); m && m->pathCreator()) mask = m->pathCreator()->rayMask();
    if (physics.Raycast({x, 100, z}, {0, -1, 0}, 200, mask, hit, ink::QueryTriggers::Ignore)) return hit.point;
    return {x, 0, z};
}

// Lets a caller tell an unknown name from a known one whose object is absent, since NamedPoint
// gives nullopt for both. The list must stay in step with the names tested there.
bool IsKnownPointName(const std::string& name) { return name == "start" || name == "finish" || name == "player"; }

std::optional<ink::Vec3> NamedPoint(ink::Engine& e, const std::string& name) {
    if (name == "start") return AreaCentre(e, "StartPlace");
    if (name == "finish") return AreaCentre(e, "FinishPlace");
    if (name == "player") {
        if (Character* c = RunningPlayer(e)) return c->transform().position();
    }
    return std::nullopt;
}

// "button:HANDLER": a button bound to that handler is up and can be pressed.
constexpr std::string_view kButtonCondition = "button:";

bool IsKnownCondition(const std::string& name) {
    if (name.starts_with(kButtonCondition)) return name.size() > kButtonCondition.size();
    return kConditions.count(name) > 0;
}

std::optional<bool> Condition(ink::Engine& e, const std::string& name) {
    if (!IsKnownCondition(name)) return std::nullopt;
    if (name.starts_with(kButtonCondition)) {
        const std::string handler = name.substr(kButtonCondition.size());
        for (auto& h : ActiveButtonHandlers(e))
            if (h == handler) return true;
        return false;
    }
    if (name == "over") {
        Character* c = RunningPlayer(e);
        return c && (c->playerState == PlayerState::Win || c->playerState == PlayerState::Lose ||
                     c->playerState == PlayerState::Die || c->playerState == PlayerState::Shock);
    }
    if (name == "win" || name == "lose") {
        Character* c = RunningPlayer(e);
        if (!c) return false;
        return c->playerState == (name == "win" ? PlayerState::Win : PlayerState::Lose);
    }
    if (name == "noInternet") {  // a no-internet popup is up: its close button can be pressed
        for (auto& h : ActiveButtonHandlers(e))
            if (h == "OnClick_ClosePopup") return true;
        return false;
    }
    ink::Json screens = ScreensShown(e);
    return screens.value(name == "mainScreen" ? "main" : (name == "skinScreen" ? "skin" : name), false);
}

std::optional<double> SecondsSinceLoad(ink::Engine& e) {
    MapElement* m = RunningMap(e);
    if (!m) return std::nullopt;
    return e.time.time - m->loadedAt();
}

ink::Json DumpState(ink::Engine& e) {
    ink::Json d;
    d["frames"] = e.time.frameCount;
    d["time"] = e.time.time;
    d["scene"] = e.scenes().activeSceneName();
    if (DataManager* dm = DataManager::Instance(); dm && dm->userData) d["userData"] = ink::ToJson(*dm->userData);
    else d["userData"] = nullptr;
    if (Character* c = RunningPlayer(e)) {
        d["character"] = {{"playerState", ink::EnumName(c->playerState)},
                          {"gameState", ink::EnumName(c->gameState)},
                          {"levelState", ink::EnumName(c->levelState)},
                          {"position", Vec(c->transform().position())},
                          {"Alive", c->Alive},
                          {"skin", WornSkin(*c)}};
        if (ItemsManager* items = c->itemsManager.get()) d["character"]["inBox"] = items->inBox();
    } else {
        d["character"] = nullptr;
    }
    if (MapElement* m = RunningMap(e)) {
        ink::Json map;
        map["index"] = DataManager::Instance() ? DataManager::Instance()->PlayingLevel() : 0;
        map["name"] = m->object().name;
        auto s = AreaCentre(e, "StartPlace");
        auto f = AreaCentre(e, "FinishPlace");
        map["start"] = s ? Vec(*s) : ink::Json(nullptr);
        map["finish"] = f ? Vec(*f) : ink::Json(nullptr);
        map["timeLimit"] = m->timeLimit;
        map["sinceLoad"] = e.time.time - m->loadedAt();
        map["inkPar"] = RunningInkPar(e);
        map["isOpenToilet"] = m->isOpenToilet;
        map["isHoldHammer"] = m->isHoldHammer;
        map["isHoldDumbbell"] = m->isHoldDumbbell;
        map["BalloonMovement"] = m->BalloonMovement;
        map["EnemyMovement"] = m->EnemyMovement;
        int goldLeft = 0;
        for (Gold* g : m->object().GetComponentsInChildren<Gold>()) goldLeft += g->object().activeInHierarchy();
        map["goldLeft"] = goldLeft;
        // The stroke as the path creator holds it now.
        if (PathCreator* pc = m->pathCreator()) {
            ink::Json pts = ink::Json::array();
            for (auto& p : pc->points) pts.push_back(Vec(p));
            map["stroke"] = {{"points", pts}, {"stroking", pc->stroking()}, {"accepted", pc->isGameStarted()},
                             {"canCall", pc->canCall}, {"ink", InkOf(pc->points)}, {"acceptedInk", pc->acceptedInk()}};
        }
        // The drawing hand: "none" on maps without one, then "hidden", "shown" or "gone".
        if (HideTutor* t = m->object().GetComponentInChildren<HideTutor>(true)) {
            ink::Object* h = t->hand.get();
            map["tutorialHand"] = !h ? "gone" : h->activeInHierarchy() ? "shown" : "hidden";
        } else {
            map["tutorialHand"] = "none";
        }
        // The hints overlay: shown or not, and how many arrows it holds.
        if (ink::Object* h = m->hints.get())
            map["hints"] = {{"shown", h->activeInHierarchy()}, {"arrows", h->transform().children().size()}};
        else
            map["hints"] = nullptr;
        // What the map's gates and hazards have become: every collider under the map by
        // its path below the map root.
        ink::Json colliders = ink::Json::object();
        std::string root = m->object().path() + "/";
        for (auto* c : m->object().GetComponentsInChildren<ink::Collider>(true)) {
            std::string path = c->object().path();
            if (path.rfind(root, 0) == 0) path = path.substr(root.size());
            colliders[path] = {{"active", c->object().activeInHierarchy()}, {"enabled", c->enabled()},
                               {"isTrigger", c->isTrigger}};
        }
        map["colliders"] = colliders;
        d["map"] = map;
    } else {
        d["map"] = nullptr;
    }
    ink::Json bosses = ink::Json::array();
    for (auto* b : e.FindObjectsOfType<Boss>(true))
        bosses.push_back({{"name", b->object().name}, {"isAlive", b->isAlive}, {"currentHealth", b->currentHealth}});
    d["bosses"] = bosses;
    ink::Json walls = ink::Json::array();
    for (auto* w : e.FindObjectsOfType<Wall>(true))
        walls.push_back({{"name", w->object().name}, {"currentHealth", w->currentHealth}, {"broken", w->broken()}});
    d["breakableWalls"] = walls;
    d["screens"] = ScreensShown(e);
    d["buttons"] = ActiveButtonHandlers(e);
    // Where each of them is, as a share of the screen from the bottom left.
    ink::Json centres = ink::Json::object();
    for (auto& h : d["buttons"])
        if (auto c = ButtonCentre(e, h.get<std::string>()); c && e.screenSize.x > 0 && e.screenSize.y > 0)
            centres[h.get<std::string>()] = {c->x / e.screenSize.x, c->y / e.screenSize.y};
    d["buttonCentres"] = centres;
    // What the player can read on screen now, in creation order.
    ink::Json texts = ink::Json::array();
    for (auto* t : e.FindObjectsOfType<ink::Text>())
        if (!t->text.empty()) texts.push_back(t->text);
    d["texts"] = texts;
    d["audio"] = AudioPlayed(e);
    // The app's lifecycle: paused now (away or unfocused), how often it went away, and
    // whether its sounds are held.
    auto* audio = e.GetSystem<ink::Audio>();
    d["app"] = {{"paused", e.paused()}, {"pauses", e.pauseCount()}, {"audioPaused", audio && audio->paused()}};
    // Every vibration asked of the device, with its pattern.
    ink::Json haptics = ink::Json::array();
    if (audio)
        for (const auto& v : audio->vibrations())
            haptics.push_back({{"pattern", v.pattern}, {"ms", v.ms}, {"strength", v.strength}, {"time", v.time}});
    d["haptics"] = haptics;
    // The line saying that progress cannot be saved, or "".
    d["saveNotice"] = SaveNotice::Text();
    // The guards (pulled into a fight: Alive false; struck: body collider off), every
    // vision cone (shown, in its alert look, how many targets it reacted to), the
    // balloons still up and the red alarm overlay.
    ink::Json guards = ink::Json::array();
    for (Enemy* g : e.FindObjectsOfType<Enemy>(true)) {
        ink::CapsuleCollider* body = g->bodyCollider();
        guards.push_back({{"name", g->object().name}, {"Alive", g->Alive()}, {"struck", body && !body->enabled()},
                          {"position", Vec(g->transform().position())}});
    }
    d["guards"] = guards;
    ink::Json cones = ink::Json::array();
    for (FieldOfViewPlayer* f : e.FindObjectsOfType<FieldOfViewPlayer>(true)) {
        ink::MeshRenderer* r = f->viewMeshRenderer();
        bool alert = r && f->alertMaterial && r->sharedMaterialPtr() == f->alertMaterial.ptr;
        cones.push_back({{"object", f->object().name}, {"type", f->typeName()}, {"shown", f->visionShown()},
                         {"alert", alert}, {"targets", f->visibleTargets.size()}, {"radius", f->viewRadius}});
    }
    d["cones"] = cones;
    int balloons = 0;
    for (BalloonTrigger* b : e.FindObjectsOfType<BalloonTrigger>(true)) balloons += b->object().activeInHierarchy();
    d["balloons"] = balloons;
    GuiManager* gui = GuiManager::Instance();
    InGameScreen* game = gui ? gui->inGameScreen() : nullptr;
    d["redAlert"] = game && game->redAlert && game->redAlert->activeInHierarchy();
    // Work in flight: live timed routines, end-game screens asked for, and the alpha of
    // every wall that fades away on a win.
    d["routines"] = e.scheduler.routineCount();
    d["endgameRequests"] = gui ? gui->endgameRequests() : 0;
    ink::Json hideWalls = ink::Json::array();
    for (HideWall* w : e.FindObjectsOfType<HideWall>(true)) hideWalls.push_back(w->alpha());
    d["hideWalls"] = hideWalls;
    d["log"] = e.log.lines();
    return d;
}

}  // namespace inkway
