// A small drawing level built in code for the movement tests: a floor, a start pad at
// z = -7, a finish pad at z = 7, one wall, the path creator with its line, a camera
// looking straight down, and the player character.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "game/combat/character.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/movement/player_mover.h"
#include "support/test_engine.h"

namespace inkway::test {

// A path creator that counts its calls to the in-game screen's hints button and the
// faults it tells the player.
class WatchedCreator : public PathCreator {
    INK_COMPONENT(WatchedCreator, PathCreator)
public:
    int hintShows = 0, hintHides = 0;
    std::vector<StrokeFault> faults;  // what the player was told, in order

protected:
    void showHintButton() override { ++hintShows; PathCreator::showHintButton(); }
    void hideHintsButton() override { ++hintHides; PathCreator::hideHintsButton(); }
    void StrokeRejected(StrokeFault why) override { faults.push_back(why); PathCreator::StrokeRejected(why); }
};
inline INK_TYPE(WatchedCreator)

// ... whose pointer meets the map exactly where the test says.
class ScriptedCreator : public WatchedCreator {
    INK_COMPONENT(ScriptedCreator, WatchedCreator)
public:
    std::optional<ink::Vec3> hit;

protected:
    bool PointerHit(ink::Vec3& h) override {
        if (!hit) return false;
        h = *hit;
        return true;
    }
};
inline INK_TYPE(ScriptedCreator)

inline const ink::Vec3 kStart{0, 0, -7};
inline const ink::Vec3 kFinish{0, 0, 7};
inline const ink::Vec3 kCreatorPos{0, 0.3f, -7};
inline const ink::Vec3 kWall{4, 0.5f, 0};

struct MovementLevel {
    ink::Engine e{ink::test::QuietDef()};
    ink::Object* map = nullptr;
    MapElement* mapElement = nullptr;
    WatchedCreator* creator = nullptr;
    ink::LineRenderer* line = nullptr;
    ink::Camera* cam = nullptr;
    Character* player = nullptr;
    PlayerMover* mover = nullptr;
    ink::Rigidbody* body = nullptr;
    std::vector<std::vector<ink::Vec3>> accepted;  // what the creator announced

    struct Options {
        bool scripted = false;       // the creator reads `hit` instead of casting
        bool withMover = false;      // the character carries its follower and body
        ink::Vec3 startSize{3, 1.2f, 3};
        ink::Vec3 finishAt = kFinish;
        ink::Vec3 creatorAt = kCreatorPos;
    };

    explicit MovementLevel(Options o) {
        e.AddSystem(std::make_unique<ink::Renderer>(e, ink::RendererDef{}));
        ink::EnablePhysics(e);
        ink::Object* camObj = e.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetPosition({0, 30, 0});
        camObj->transform().SetRotation(ink::Quat::LookRotation(ink::Vec3::Down(), ink::Vec3::Forward()));
        cam = camObj->AddComponent<ink::Camera>();

        map = e.CreateObject("Map");
        Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 30}, "Untagged", "Ground", false);
        Box("Wall", kWall, {2, 1.2f, 2}, "Wall", "Wall", false);
        Box("StartPlace", kStart, o.startSize, "StartPlace", "Default", true);
        Box("FinishPlace", o.finishAt, {3, 1.2f, 3}, "FinishPlace", "Default", true);

        ink::Object* pc = e.CreateObject("PathCreator", &map->transform());
        pc->SetActive(false);  // wakes once its fields are set
        pc->tag = "PathCreator";
        pc->transform().SetPosition(o.creatorAt);
        line = pc->AddComponent<ink::LineRenderer>();
        auto pathMat = std::make_shared<ink::Material>(ink::ShaderKind::Unlit, ink::Color{0.1f, 0.4f, 1, 1});
        line->SetSharedMaterial(pathMat);
        if (o.scripted)
            creator = pc->AddComponent<ScriptedCreator>();
        else
            creator = pc->AddComponent<WatchedCreator>();
        creator->pathMAT.ptr = pathMat;
        creator->ignoreLayer = {"Ground"};
        pc->SetActive(true);
        creator->OnNewPathCreated.Add([this](const std::vector<ink::Vec3>& p) { accepted.push_back(p); });
        mapElement = map->AddComponent<MapElement>();

        ink::Object* p = e.CreateObject("Player");
        p->SetActive(false);  // wakes once all its companions are there
        p->tag = "Player";
        p->transform().SetPosition({0, 0, -7});
        if (o.withMover) {
            body = p->AddComponent<ink::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            mover = p->AddComponent<PlayerMover>();
        }
        player = p->AddComponent<Character>();
        p->SetActive(true);
        e.Step();  // first frames: areas found, the creator's own point, Idle
    }

    ScriptedCreator& scripted() { return static_cast<ScriptedCreator&>(*creator); }

    ink::Vec2 Screen(ink::Vec3 world) const {
        ink::Vec3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // One frame with the finger down (or up) over a world point.
    void Frame(bool down, ink::Vec3 world) {
        e.input.Feed(down, Screen(world));
        e.Step();
    }
    // One frame of the scripted creator: finger down (or up), the ray meeting `hit`.
    void ScriptedFrame(bool down, std::optional<ink::Vec3> hit) {
        scripted().hit = hit;
        e.input.Feed(down, {0, 0});
        e.Step();
    }
    // Presses on the first point, holds over each, releases over the last.
    void Stroke(const std::vector<ink::Vec3>& at) {
        for (auto& p : at) Frame(true, p);
        Frame(false, at.back());
    }
    // Straight line from a to b in steps of about `step` (both ends included).
    static std::vector<ink::Vec3> Line(ink::Vec3 a, ink::Vec3 b, float step = 0.8f) {
        int n = std::max(1, int(std::ceil(ink::Distance(a, b) / step)));
        std::vector<ink::Vec3> r;
        for (int i = 0; i <= n; ++i) r.push_back(ink::Lerp(a, b, float(i) / float(n)));
        return r;
    }

private:
    void Box(const char* name, ink::Vec3 pos, ink::Vec3 size, const char* tag, const char* layer, bool trigger) {
        ink::Object* o = e.CreateObject(name, &map->transform());
        o->tag = tag;
        o->layer = e.NameToLayer(layer);
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<ink::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
    }
};

}  // namespace inkway::test
