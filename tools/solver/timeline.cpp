#include "tools/solver/timeline.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "app/script_runner.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/boss.h"
#include "game/combat/character.h"
#include "game/combat/fire_zone.h"
#include "game/combat/projectile_boss.h"
#include "game/combat/enemy.h"
#include "game/core/event_manager.h"
#include "game/elements/element_role.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/movement/player_mover.h"
#include "game/script_hooks.h"
#include "game/vision/field_of_view_player.h"
#include "game/vision/player_vision.h"

namespace solver {

namespace {

Box BoxOf(const ink::Bounds& b) {
    ink::Vec3 lo = b.min(), hi = b.max();
    return {lo.x, lo.z, hi.x, hi.z, lo.y, hi.y};
}

bool Live(ink::Collider* c) { return c && c->enabled() && c->object().activeInHierarchy(); }

class Flags {
public:
    explicit Flags(std::vector<std::string>& names) : names_(names) {}
    uint32_t Bit(const std::string& name) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return 1u << i;
        if (names_.size() >= 32) throw std::runtime_error("more than 32 switches and pickups");
        names_.push_back(name);
        return 1u << (names_.size() - 1);
    }
    int Index(const std::string& name) {
        uint32_t b = Bit(name);
        int i = 0;
        while (!(b & 1u)) b >>= 1, ++i;
        return i;
    }

private:
    std::vector<std::string>& names_;
};

std::string Below(const ink::Object& root, const ink::Object& o) {
    std::string r = root.path() + "/", p = o.path();
    return p.rfind(r, 0) == 0 ? p.substr(r.size()) : p;
}

// Seconds an animation state keeps the character from walking: its clip and the blend
// back to a walking state.
float StateHold(ink::Animator* anim, const std::string& name, float fallback) {
    if (!anim || !anim->controller) return fallback;
    for (auto& layer : anim->controller->layers) {
        int i = layer.FindState(name);
        if (i < 0) continue;
        const ink::AnimState& st = layer.states[size_t(i)];
        float len = st.clip ? st.clip->length / std::max(0.01f, st.speed) : 0;
        float blend = 0;
        for (auto& tr : st.transitions) blend = std::max(blend, tr.duration);
        return len > 0 ? len + blend : fallback;
    }
    return fallback;
}

void RunSteps(ink::Engine& e, const ink::Json& steps) {
    ink::app::Script s;
    s.steps = steps;
    ink::app::ScriptRunner runner(e, s);
    if (!runner.Run()) throw std::runtime_error("the level did not play: " + runner.error());
}

}  // namespace

Timeline Record(const Setup& setup, const MapRef& map, const Timing& timing, int drawFrames) {
    Timeline t;
    t.map = map;

    Session session(setup, map);
    ink::Engine& e = session.engine();
    auto& physics = ink::PhysicsWorld::Of(e);
    inkway::MapElement* m = inkway::GameplayManager::CurrentMap();
    inkway::Character* player = inkway::GameplayManager::CurrentPlayer();
    if (!m || !player) throw std::runtime_error("the level has no map or no character");
    ink::Object& root = m->object();
    t.name = root.name;
    t.dt = e.def().fixedFrameStep;
    t.timeLimit = m->timeLimit;
    if (auto* mover = player->object().GetComponent<inkway::PlayerMover>()) t.speed = mover->speed;
    if (auto* body = player->object().GetComponent<ink::CapsuleCollider>()) {
        t.radius = body->radius;
        t.height = body->height;
    }
    if (auto* eyes = player->object().GetComponent<inkway::PlayerVision>()) {
        t.strikeRadius = eyes->viewRadius;
        t.strikeAngle = eyes->viewAngle;
    }
    // A blow holds the walk for the attack state's clip and its way back to walking; a
    // slip on a wet floor for the hurt state's.
    ink::Animator* anim = player->object().GetComponentInChildren<ink::Animator>(true);
    t.strikeTime = StateHold(anim, "Attack", t.strikeTime);
    float slip = StateHold(anim, "Scissor Kick", 0.75f);
    auto start = inkway::NamedPoint(e, "start"), finish = inkway::NamedPoint(e, "finish");
    if (!start || !finish) throw std::runtime_error("the map has no start area or no finish place");
    t.start = *start;
    t.finish = *finish;
    if (auto* o = e.FindWithTag("StartPlace"))
        if (auto* c = o->GetComponent<ink::Collider>()) t.startBox = BoxOf(c->bounds());
    if (auto* o = e.FindWithTag("FinishPlace"))
        if (auto* c = o->GetComponent<ink::Collider>()) t.finishBox = BoxOf(c->bounds());
    // No stroke is drawn quicker than the straight one; none is lifted before it is drawn.
    t.drawFrames = std::max(drawFrames, DrawFrames({t.start, t.finish}, timing.pace, t.dt));
    t.timing = timing;
    t.timing.release = std::max(timing.release, EarliestRelease(t.drawFrames, t.dt));

    // The level plays on without anyone walking it: nothing sees, touches or strikes.
    player->object().SetActive(false);

    // A few frames for the drawing camera to settle (no more than the stroke leaves
    // before it lands), then the grid under it.
    long landing = std::lround(t.timing.release / double(t.dt)) - 1 - t.drawFrames;
    RunSteps(e, ink::Json::array({ink::Json{{"frames", std::min<long>(10, landing)}}}));
    inkway::PathCreator* creator = m->pathCreator();
    std::vector<Box> walls;
    if (creator)
        for (auto& w : creator->walls())
            if (Live(w.get())) walls.push_back(BoxOf(w->bounds()));
    // Which way the drawing screen's right runs on the floor.
    {
        ink::Vec3 o, ax, az;
        if (e.worldToViewport && e.worldToViewport(inkway::SurfacePoint(e, t.start.x, t.start.z), o) &&
            e.worldToViewport(inkway::SurfacePoint(e, t.start.x + 1, t.start.z), ax) &&
            e.worldToViewport(inkway::SurfacePoint(e, t.start.x, t.start.z + 1), az)) {
            float gx = ax.x - o.x, gz = az.x - o.x, l = std::hypot(gx, gz);
            if (l > 1e-6f) t.screenRight = {gx / l, gz / l};
        }
    }
    Box area{1e9f, 1e9f, -1e9f, -1e9f, 0, 0};
    for (auto* c : root.GetComponentsInChildren<ink::Collider>()) {
        Box b = BoxOf(c->bounds());
        area.x0 = std::min(area.x0, b.x0), area.z0 = std::min(area.z0, b.z0);
        area.x1 = std::max(area.x1, b.x1), area.z1 = std::max(area.z1, b.z1);
    }
    if (area.x1 - area.x0 > 200 || area.z1 - area.z0 > 200) throw std::runtime_error("the map is larger than 200 units");
    t.x0 = area.x0;
    t.z0 = area.z0;
    t.nx = int(std::ceil((area.x1 - area.x0) / t.cell));
    t.nz = int(std::ceil((area.z1 - area.z0) / t.cell));
    t.walk.assign(size_t(t.nx * t.nz), 0);
    t.draw.assign(size_t(t.nx * t.nz), 0);
    uint32_t mask = creator ? creator->rayMask() : physics.defaultRaycastLayers();
    const float clearance = t.radius + 0.05f;
    for (int c = 0; c < t.nx * t.nz; ++c) {
        ink::Vec3 p = t.Centre(c);
        ink::RaycastHit hit;
        if (!physics.Raycast({p.x, 100, p.z}, {0, -1, 0}, 200, mask, hit, ink::QueryTriggers::Ignore)) continue;
        if (hit.point.y > 0.3f) continue;  // on top of something, not the floor
        bool clear = true, offWalls = true;
        for (auto& w : walls) {
            if (p.x > w.x0 - clearance && p.x < w.x1 + clearance && p.z > w.z0 - clearance && p.z < w.z1 + clearance)
                clear = false;
            if (p.x >= w.x0 - 0.05f && p.x <= w.x1 + 0.05f && p.z >= w.z0 - 0.05f && p.z <= w.z1 + 0.05f) offWalls = false;
        }
        if (!offWalls) continue;
        // What a finger over this spot really hits through the drawing camera.
        ink::Vec3 world = inkway::SurfacePoint(e, p.x, p.z), vp;
        ink::Ray ray;
        bool seen = false;
        if (e.worldToViewport && e.worldToViewport(world, vp) && e.screenToRay &&
            e.screenToRay({vp.x * e.screenSize.x, vp.y * e.screenSize.y}, ray)) {
            ink::RaycastHit h;
            if (physics.Raycast(ray.origin, ray.direction, ink::PhysicsWorld::kInfinity, mask, h))
                seen = std::hypot(h.point.x - p.x, h.point.z - p.z) < 0.2f;
        }
        t.draw[size_t(c)] = seen;
        t.walk[size_t(c)] = seen && clear;
    }

    // Switches, pickups and hazards.
    Flags flags(t.flags);
    struct Watched {
        size_t hazard;
        ink::Weak<ink::Collider> collider;
        ink::Weak<inkway::FieldOfViewPlayer> cone;
    };
    std::vector<Watched> watched;
    auto addVolume = [&](ink::Collider* c, const std::string& what, uint32_t offBy) {
        Hazard h;
        h.path = Below(root, c->object());
        h.what = what;
        h.offBy = offBy;
        t.hazards.push_back(h);
        watched.push_back({t.hazards.size() - 1, c, nullptr});
    };
    auto addPickup = [&](ink::Collider* c, const std::string& what, const std::string& flag, uint32_t needs) -> Pickup& {
        Pickup p;
        p.path = Below(root, c->object());
        p.what = what;
        p.box = BoxOf(c->bounds());
        p.flag = flags.Index(flag);
        p.needs = needs;
        t.pickups.push_back(p);
        return t.pickups.back();
    };
    if (!m->isOpenToilet) t.toiletNeeds = flags.Bit("toilet button");
    uint32_t boxBit = 0;
    // What each element declares it is. Objects, hidden ones too (a gate or a hazard
    // may be switched on later in the level), with the roles of their components; a
    // gate's flags switch off the hazards of its object.
    struct Declared {
        ink::Object* object;
        std::vector<inkway::ElementRole> roles;
    };
    std::vector<Declared> declared;
    std::set<std::string> used{"toilet button"};  // flags something waits for
    std::function<void(ink::Object&)> walk = [&](ink::Object& o) {
        Declared d{&o, {}};
        for (auto& c : o.components())
            if (inkway::RoleFn fn = inkway::RolesOf(&c->typeInfo()))
                for (auto& r : fn(*c)) d.roles.push_back(r);
        for (auto& r : d.roles) {
            for (auto& f : r.offBy) used.insert(f);
            if (!r.needs.empty()) used.insert(r.needs);
        }
        if (!d.roles.empty()) declared.push_back(std::move(d));
        for (ink::Transform* c : o.transform().children()) walk(c->object());
    };
    walk(root);
    for (auto& u : inkway::UndeclaredElements(root))
        t.undeclared.push_back(Below(root, *u.object) + " (" + u.type + ")");
    using Kind = inkway::ElementRole::Kind;
    for (auto& d : declared) {
        ink::Collider* c = d.object->GetComponent<ink::Collider>();
        uint32_t gates = 0;
        for (auto& r : d.roles)
            if (r.kind == Kind::Gate)
                for (auto& f : r.offBy) gates |= flags.Bit(f);
        for (auto& r : d.roles) {
            bool acts = r.kind == Kind::Hazard || r.kind == Kind::Switch || r.kind == Kind::Pickup ||
                        r.kind == Kind::Slip || r.kind == Kind::Disguise;
            if (!acts) continue;
            if (!c) {
                t.undeclared.push_back(Below(root, *d.object) + " (" + r.what + ": it has no collider to act with)");
                continue;
            }
            if (r.kind == Kind::Hazard) {
                uint32_t off = gates;
                for (auto& f : r.offBy) off |= flags.Bit(f);
                addVolume(c, r.what, off);
            } else if (r.kind == Kind::Slip) {
                // A slip: the walk goes on after the hurt animation, without the
                // character's own cone (it strikes no more).
                Pickup& p = addPickup(c, r.what, "slipped on " + Below(root, *d.object), 0);
                p.hold = r.hold > 0 ? r.hold : slip;
                p.edge = true;
                t.blind |= 1u << p.flag;
            } else if (r.kind == Kind::Disguise) {
                // Inside the box the character is off the layer every cone looks for.
                addPickup(c, r.what, r.raises, 0);
                boxBit = flags.Bit(r.raises);
            } else if (used.count(r.raises)) {
                // A switch or pickup that nothing waits for changes no plan.
                addPickup(c, r.what, r.raises, r.needs.empty() ? 0 : flags.Bit(r.needs));
            }
        }
    }
    std::vector<ink::Weak<inkway::Enemy>> guardRefs;
    for (auto* g : root.GetComponentsInChildren<inkway::Enemy>()) {
        t.guards.push_back({Below(root, g->object()), {}, {}});
        guardRefs.emplace_back(g);
    }
    for (auto* f : e.FindObjectsOfType<inkway::FieldOfViewPlayer>(true)) {
        if (dynamic_cast<inkway::PlayerVision*>(f)) continue;
        Hazard h;
        h.path = Below(root, f->object());
        h.cone = true;
        inkway::Enemy* owner = f->object().GetComponent<inkway::Enemy>();
        h.what = owner ? "guard's cone" : "camera's cone";
        h.offBy = boxBit;
        for (size_t g = 0; g < guardRefs.size(); ++g)
            if (guardRefs[g].get() == owner && owner) h.guard = int(g);
        t.hazards.push_back(h);
        watched.push_back({t.hazards.size() - 1, nullptr, f});
    }

    // The finger lands on the start when the stroke would, rests there while it would
    // be drawn, and lifts at the release.
    ink::Json hold = ink::Json::array();
    for (int i = 0; i + 1 < t.drawFrames; ++i) hold.push_back("start");
    RunSteps(e, ink::Json::array({ink::Json{{"stroke", hold}, {"pace", t.timing.pace}, {"release", t.timing.release}}}));
    // A finger lifted on the start is no stroke: tell the level one was taken, as the
    // path creator does, so whatever waits for the stroke starts now.
    m->EnemyMovement = true;
    inkway::EventManager::EnemyMovementEvent();

    std::vector<ink::Weak<inkway::Boss>> bosses;
    for (auto* b : root.GetComponentsInChildren<inkway::Boss>()) {
        Turret tr;
        tr.path = Below(root, b->object());
        ink::Vec3 p = b->transform().position();
        tr.pos = {p.x, p.z};
        tr.angles.assign(std::begin(inkway::kBossVolleyAngles), std::end(inkway::kBossVolleyAngles));
        tr.health = b->maxHealth;
        tr.interval = player->waitTime;
        bool zone = false;
        for (auto* z : root.GetComponentsInChildren<inkway::FireZone>())
            if (z->target.get() == &b->object())
                if (auto* c = z->object().GetComponent<ink::Collider>()) tr.zone = BoxOf(c->bounds()), zone = true;
        if (!zone) tr.health = 0;
        t.turrets.push_back(tr);
        bosses.emplace_back(b);
    }

    // Shots seen in the last frame, by object, with where they were.
    std::map<const ink::Object*, ink::Vec3> lastShots;
    float shotHeight = 1.0f;
    auto watchShots = [&](int f) {
        if (bosses.empty()) return;
        std::map<const ink::Object*, ink::Vec3> now;
        bool fresh = false;
        ink::Vec3 from;
        for (auto* s : e.FindObjectsOfType<inkway::ProjectileBoss>()) {
            ink::Vec3 p = s->transform().position();
            now[&s->object()] = p;
            auto it = lastShots.find(&s->object());
            if (it != lastShots.end()) {
                float moved = std::hypot(p.x - it->second.x, p.z - it->second.z);
                if (moved > 0) t.turrets[0].speed = moved / t.dt;
            } else {
                fresh = true;
                from = p;
                shotHeight = p.y;
            }
        }
        Turret& tr = t.turrets[0];
        float ahead = std::hypot(from.x - tr.pos.x, from.z - tr.pos.y);
        if (f >= 0 && fresh) {
            if (tr.muzzle == 0) tr.muzzle = std::max(0.0f, ahead - tr.speed * t.dt);
            tr.times.push_back(float(f) * t.dt);
        }
        lastShots = std::move(now);
    };

    t.frames = int(std::ceil((t.timeLimit + 2.5f) / t.dt));
    for (int f = 0; f < t.frames; ++f) {
        e.Step();
        watchShots(f);
        // The volleys fired at the character on the start pad before the release: the
        // boss keeps its own beat.
        if (f == t.frames - 1)
            for (auto& tr : t.turrets)
                if (tr.times.size() >= 2) {
                    float beat = tr.times[1] - tr.times[0];
                    tr.times.insert(tr.times.begin(), {tr.times[0] - 2 * beat, tr.times[0] - beat});
                }
        for (auto& w : watched) {
            Hazard& h = t.hazards[w.hazard];
            if (h.cone) {
                inkway::FieldOfViewPlayer* cone = w.cone.get();
                bool on = cone && cone->visionShown() && cone->object().activeInHierarchy();
                std::vector<ink::Vec2> fan;
                Box b{1e9f, 1e9f, -1e9f, -1e9f, 0, 0};
                if (on) {
                    ink::Vec3 o = cone->transform().position();
                    fan.push_back({o.x, o.z});
                    for (auto& p : cone->cone().points()) fan.push_back({p.x, p.z});
                    for (auto& p : fan) {
                        b.x0 = std::min(b.x0, p.x), b.z0 = std::min(b.z0, p.y);
                        b.x1 = std::max(b.x1, p.x), b.z1 = std::max(b.z1, p.y);
                    }
                    on = fan.size() >= 3;
                }
                h.on.push_back(on);
                h.box.push_back(b);
                h.fan.push_back(std::move(fan));
            } else {
                ink::Collider* c = w.collider.get();
                bool on = Live(c);
                h.on.push_back(on);
                h.box.push_back(on ? BoxOf(c->bounds()) : Box{});
            }
        }
        for (size_t g = 0; g < guardRefs.size(); ++g) {
            inkway::Enemy* guard = guardRefs[g].get();
            ink::Vec3 p = guard ? guard->transform().position() : ink::Vec3{1e6f, 0, 1e6f};
            t.guards[g].pos.push_back({p.x, p.z});
            t.guards[g].yaw.push_back(guard ? guard->transform().yaw() : 0);
        }
    }
    // What stops a boss's shot: its ray meets any collider it may hit (triggers too) at
    // the height it flies, but the boss's own.
    t.solid.assign(t.walk.size(), 0);
    if (!bosses.empty()) {
        uint32_t layers = physics.defaultRaycastLayers();
        for (auto* c : root.GetComponentsInChildren<ink::Collider>()) {
            if (!((layers >> c->object().layer) & 1u)) continue;
            if (c->object().GetComponentInParent<inkway::Boss>()) continue;
            Box b = BoxOf(c->bounds());
            if (b.y1 < shotHeight || b.y0 > shotHeight) continue;
            for (int k = 0; k < t.nz; ++k)
                for (int i = 0; i < t.nx; ++i) {
                    ink::Vec3 p = t.Centre(k * t.nx + i);
                    if (b.Contains(p.x, p.z)) t.solid[size_t(k * t.nx + i)] = 1;
                }
        }
    }
    return t;
}

}  // namespace solver
