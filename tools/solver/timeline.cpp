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
#include "game/combat/enemy_melee.h"
#include "game/elements/frozen_bomb.h"
#include "game/elements/toilet.h"
#include "game/presentation/effect_manager.h"
#include "game/vision/field_of_view_melee_enemy.h"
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

// Flattens bounds to the floor plane: the footprint is x and z, and the height range is kept apart
// in y0 and y1, which Contains ignores.
Box BoxOf(const ink::Bounds& b) {
    ink::Vec3 lo = b.min(), hi = b.max();
    return {lo.x, lo.z, hi.x, hi.z, lo.y, hi.y};
}

bool Live(ink::Collider* c) { return c && c->enabled() && c->object().activeInHierarchy(); }

// Hands out one bit per distinct name. The names live in the caller's vector, where a name's
// position is its bit number, so reordering or removing entries would change the meaning of masks
// already given out.
class Flags {
public:
    explicit Flags(std::vector<std::string>& names) : names_(names) {}
    // Finds or adds the name, so the order in which a switch and its gate are met does not matter.
    // The first name gets 1, the second 2, the third 4. A mask has 32 bits, so a 33rd name throws.
    uint32_t Bit(const std::string& name) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return 1u << i;
        if (names_.size() >= 32) throw std::runtime_error("more than 32 switches and pickups");
        names_.push_back(name);
        return 1u << (names_.size() - 1);
    }
    // The bit's position instead of its mask: mask 8 is shifted three times and gives 3. The loop
    // ends because Bit returns a mask with exactly one bit set.
    int Index(const std::string& name) {
        uint32_t b = Bit(name);
        int i = 0;
        while (!(b & 1u)) b >>= 1, ++i;
        return i;
    }

private:
    std::vector<std::string>& names_;
};

// The slash added to the root's path keeps "Map1" from matching "Map10/Door". An object that is
// not below the root, the root itself included, keeps its full path.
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
        // The speed is held at 0.01 or more, so a stopped state gives a long time and not a
        // division by zero.
        float len = st.clip ? st.clip->length / std::max(0.01f, st.speed) : 0;
        float blend = 0;
        // Which transition will be taken is not known here, so the longest blend counts. A 1.2 s
        // clip at speed 1.5 lasts 0.8 s; with blends of 0.1 and 0.25 the hold is 1.05 s. Without a
        // clip length the fallback is returned, blends ignored.
        for (auto& tr : st.transitions) blend = std::max(blend, tr.duration);
        return len > 0 ? len + blend : fallback;
    }
    return fallback;
}

// How far an ice bomb's burst freezes: the largest sphere tagged "Goal" in the effect
// the game spawns for it (0 when there is none).
float FreezeReach() {
    inkway::EffectManager* fx = inkway::EffectManager::Instance();
    const ink::Template* tpl = fx ? fx->frozenEffect.get() : nullptr;
    if (!tpl) return 0;
    float reach = 0;
    std::function<void(const ink::Json&, float)> walk = [&](const ink::Json& o, float scale) {
        if (!o.is_object()) return;
        if (o.contains("scale") && o["scale"].is_array()) {
            float most = 0;
            for (auto& v : o["scale"])
                if (v.is_number()) most = std::max(most, std::fabs(v.get<float>()));
            scale *= most;
        }
        if (o.value("tag", "") == "Goal" && o.contains("components"))
            for (auto& c : o["components"])
                if (c.value("type", "") == "SphereCollider") reach = std::max(reach, c.value("radius", 0.5f) * scale);
        if (o.contains("children"))
            for (auto& c : o["children"]) walk(c, scale);
    };
    walk(tpl->root, 1);
    return reach;
}

// Turns a failed script into an exception, so a recording is not continued on a level that stopped
// halfway.
void RunSteps(ink::Engine& e, const ink::Json& steps) {
    ink::app::Script s;
    s.steps = steps;
    ink::app::ScriptRunner runner(e, s);
    if (!runner.Run()) throw std::runtime_error("the level did not play: " + runner.error());
}

}  // namespace

namespace {

// Records one map: each step below reads one thing off the running level into the
// timeline, in the order the level needs them (the grid once the drawing camera has
// settled, the elements before the release, the frames after it).
class Recorder {
public:
    Recorder(Timeline& t, ink::Engine& e, inkway::MapElement& m, inkway::Character& player)
        : t_(t), e_(e), m_(m), player_(player), root_(m.object()), physics_(ink::PhysicsWorld::Of(e)), flags_(t.flags) {}

    // The character's speed, body and cone, and how long a blow and a slip hold it.
    void ReadCharacter() {
        t_.name = root_.name;
        t_.dt = e_.def().fixedFrameStep;
        t_.timeLimit = m_.timeLimit;
        if (auto* mover = player_.object().GetComponent<inkway::PlayerMover>()) t_.speed = mover->speed;
        if (auto* body = player_.object().GetComponent<ink::CapsuleCollider>()) {
            t_.radius = body->radius;
            t_.height = body->height;
        }
        if (auto* eyes = player_.object().GetComponent<inkway::PlayerVision>()) {
            t_.strikeRadius = eyes->viewRadius;
            t_.strikeAngle = eyes->viewAngle;
        }
        // A blow holds the walk for the attack state's clip and its way back to walking; a
        // slip on a wet floor for the hurt state's.
        ink::Animator* anim = player_.object().GetComponentInChildren<ink::Animator>(true);
        t_.strikeTime = StateHold(anim, "Attack", t_.strikeTime);
        slip_ = StateHold(anim, "Scissor Kick", 0.75f);
    }

    void ReadAreas() {
        auto start = inkway::NamedPoint(e_, "start"), finish = inkway::NamedPoint(e_, "finish");
        if (!start || !finish) throw std::runtime_error("the map has no start area or no finish place");
        t_.start = *start;
        t_.finish = *finish;
        if (auto* o = e_.FindWithTag("StartPlace"))
            if (auto* c = o->GetComponent<ink::Collider>()) t_.startBox = BoxOf(c->bounds());
        if (auto* o = e_.FindWithTag("FinishPlace"))
            if (auto* c = o->GetComponent<ink::Collider>()) t_.finishBox = BoxOf(c->bounds());
    }

    // No stroke is drawn quicker than the straight one; none is lifted before it is drawn.
    void ReadTiming(const Timing& timing, int drawFrames) {
        t_.drawFrames = std::max(drawFrames, DrawFrames({t_.start, t_.finish}, timing.pace, t_.dt));
        t_.timing = timing;
        t_.timing.release = std::max(timing.release, EarliestRelease(t_.drawFrames, t_.dt));
    }

    // A few frames for the drawing camera to settle (no more than the stroke leaves
    // before it lands).
    void SettleCamera() {
        long landing = std::lround(t_.timing.release / double(t_.dt)) - 1 - t_.drawFrames;
        RunSteps(e_, ink::Json::array({ink::Json{{"frames", std::min<long>(10, landing)}}}));
    }

    // Which way the drawing screen's right runs on the floor.
    void ReadScreenRight() {
        ink::Vec3 o, ax, az;
        if (e_.worldToViewport && e_.worldToViewport(inkway::SurfacePoint(e_, t_.start.x, t_.start.z), o) &&
            e_.worldToViewport(inkway::SurfacePoint(e_, t_.start.x + 1, t_.start.z), ax) &&
            e_.worldToViewport(inkway::SurfacePoint(e_, t_.start.x, t_.start.z + 1), az)) {
            float gx = ax.x - o.x, gz = az.x - o.x, l = std::hypot(gx, gz);
            if (l > 1e-6f) t_.screenRight = {gx / l, gz / l};
        }
    }

    // The floor grid under the drawing camera: where a finger is taken and where the
    // character fits between the walls.
    void ReadFloor() {
        inkway::PathCreator* creator = m_.pathCreator();
        std::vector<Box> walls;
        if (creator)
            for (auto& w : creator->walls())
                if (Live(w.get())) walls.push_back(BoxOf(w->bounds()));
        Box area{1e9f, 1e9f, -1e9f, -1e9f, 0, 0};
        for (auto* c : root_.GetComponentsInChildren<ink::Collider>()) {
            Box b = BoxOf(c->bounds());
            area.x0 = std::min(area.x0, b.x0), area.z0 = std::min(area.z0, b.z0);
            area.x1 = std::max(area.x1, b.x1), area.z1 = std::max(area.z1, b.z1);
        }
        if (area.x1 - area.x0 > 200 || area.z1 - area.z0 > 200) throw std::runtime_error("the map is larger than 200 units");
        t_.x0 = area.x0;
        t_.z0 = area.z0;
        t_.nx = int(std::ceil((area.x1 - area.x0) / t_.cell));
        t_.nz = int(std::ceil((area.z1 - area.z0) / t_.cell));
        t_.walk.assign(size_t(t_.nx * t_.nz), 0);
        t_.draw.assign(size_t(t_.nx * t_.nz), 0);
        uint32_t mask = creator ? creator->rayMask() : physics_.defaultRaycastLayers();
        const float clearance = t_.radius + 0.05f;
        for (int c = 0; c < t_.nx * t_.nz; ++c) {
            ink::Vec3 p = t_.Centre(c);
            ink::RaycastHit hit;
            if (!physics_.Raycast({p.x, 100, p.z}, {0, -1, 0}, 200, mask, hit, ink::QueryTriggers::Ignore)) continue;
            if (hit.point.y > 0.3f) continue;  // on top of something, not the floor
            bool clear = true, offWalls = true;
            for (auto& w : walls) {
                if (p.x > w.x0 - clearance && p.x < w.x1 + clearance && p.z > w.z0 - clearance && p.z < w.z1 + clearance)
                    clear = false;
                if (p.x >= w.x0 - 0.05f && p.x <= w.x1 + 0.05f && p.z >= w.z0 - 0.05f && p.z <= w.z1 + 0.05f) offWalls = false;
            }
            if (!offWalls) continue;
            bool seen = FingerTakes(p, mask);
            t_.draw[size_t(c)] = seen;
            // A finger crossing the cell is taken anywhere in it: where a wall hides the
            // edge of the floor from the drawing camera, its line runs through cells
            // whose middle is in view.
            bool whole = seen && clear;
            for (int k = 0; whole && k < 4; ++k) {
                float h = t_.cell * 0.5f;
                whole = FingerTakes({p.x + (k & 1 ? h : -h), 0, p.z + (k & 2 ? h : -h)}, mask);
            }
            t_.walk[size_t(c)] = whole;
        }
    }

    // Switches, pickups and hazards, from what each element declares it is.
    void ReadElements() {
        std::set<std::string> used;  // flags something waits for
        if (!m_.isOpenToilet) {
            // The toilet opens for the first of what its gate names (its button, the
            // prisoner brought along).
            std::string opener = "toilet button";
            for (auto* toilet : root_.GetComponentsInChildren<inkway::Toilet>(true))
                if (inkway::RoleFn fn = inkway::RolesOf(&toilet->typeInfo()))
                    for (auto& r : fn(*toilet))
                        if (r.kind == Kind::Gate && !r.offBy.empty()) opener = r.offBy[0];
            t_.toiletNeeds = flags_.Bit(opener);
            used.insert(opener);
        }
        std::vector<Declared> declared = Declare(used);
        LinkIceBombs(used);
        for (auto& u : inkway::UndeclaredElements(root_))
            t_.undeclared.push_back(Below(root_, *u.object) + " (" + u.type + ")");
        for (auto& d : declared) AddDeclared(d, used);
    }

    // The guards, and every cone but the character's own.
    void ReadGuardsAndCones() {
        for (auto* g : root_.GetComponentsInChildren<inkway::Enemy>()) {
            t_.guards.push_back({Below(root_, g->object()), {}, {}});
            guardRefs_.emplace_back(g);
        }
        for (auto* f : e_.FindObjectsOfType<inkway::FieldOfViewPlayer>(true)) {
            if (dynamic_cast<inkway::PlayerVision*>(f)) continue;
            Hazard h;
            h.path = Below(root_, f->object());
            h.cone = true;
            inkway::Enemy* owner = f->object().GetComponent<inkway::Enemy>();
            h.what = owner ? "guard's cone" : "camera's cone";
            h.offBy = boxBit_;
            for (size_t g = 0; g < guardRefs_.size(); ++g)
                if (guardRefs_[g].get() == owner && owner) h.guard = int(g);
            t_.hazards.push_back(h);
            watched_.push_back({t_.hazards.size() - 1, nullptr, f, nullptr});
        }
        // The melee guards' stand-alone cones: drawn once, off when the guard dies.
        for (auto* f : e_.FindObjectsOfType<inkway::FieldOfViewMeleeEnemy>(true)) {
            Hazard h;
            h.path = Below(root_, f->object());
            h.cone = true;
            h.what = "melee guard's cone";
            h.offBy = boxBit_;
            if (inkway::EnemyMelee* g = f->enemy.get()) {
                auto it = frozenBy_.find(&g->object());
                if (it != frozenBy_.end()) h.offBy |= it->second;
            }
            t_.hazards.push_back(h);
            watched_.push_back({t_.hazards.size() - 1, nullptr, nullptr, f});
        }
    }

    // The finger lands on the start when the stroke would, rests there while it would
    // be drawn, and lifts at the release.
    void HoldAndRelease() {
        ink::Json hold = ink::Json::array();
        for (int i = 0; i + 1 < t_.drawFrames; ++i) hold.push_back("start");
        RunSteps(e_, ink::Json::array({ink::Json{{"stroke", hold}, {"pace", t_.timing.pace}, {"release", t_.timing.release}}}));
        // A finger lifted on the start is no stroke: tell the level one was taken, as the
        // path creator does, so whatever waits for the stroke starts now.
        m_.EnemyMovement = true;
        inkway::EventManager::EnemyMovementEvent();
    }

    void ReadBosses() {
        for (auto* b : root_.GetComponentsInChildren<inkway::Boss>()) {
            Turret tr;
            tr.path = Below(root_, b->object());
            ink::Vec3 p = b->transform().position();
            tr.pos = {p.x, p.z};
            tr.angles.assign(std::begin(inkway::kBossVolleyAngles), std::end(inkway::kBossVolleyAngles));
            tr.health = b->maxHealth;
            tr.interval = player_.waitTime;
            bool zone = false;
            for (auto* z : root_.GetComponentsInChildren<inkway::FireZone>())
                if (z->target.get() == &b->object())
                    if (auto* c = z->object().GetComponent<ink::Collider>()) tr.zone = BoxOf(c->bounds()), zone = true;
            if (!zone) tr.health = 0;
            t_.turrets.push_back(tr);
            bosses_.emplace_back(b);
        }
    }

    // The level frame by frame after the release, until well past its time limit.
    void PlayFrames() {
        t_.frames = int(std::ceil((t_.timeLimit + 2.5f) / t_.dt));
        for (int f = 0; f < t_.frames; ++f) {
            e_.Step();
            WatchShots(f);
            // The volleys fired at the character on the start pad before the release: the
            // boss keeps its own beat.
            if (f == t_.frames - 1)
                for (auto& tr : t_.turrets)
                    if (tr.times.size() >= 2) {
                        float beat = tr.times[1] - tr.times[0];
                        tr.times.insert(tr.times.begin(), {tr.times[0] - 2 * beat, tr.times[0] - beat});
                    }
            for (auto& w : watched_) RecordHazard(t_.hazards[w.hazard], w);
            RecordGuards();
        }
    }

    // What stops a boss's shot: its ray meets any collider it may hit (triggers too) at
    // the height it flies, but the boss's own.
    void ReadShotBlockers() {
        t_.solid.assign(t_.walk.size(), 0);
        if (bosses_.empty()) return;
        uint32_t layers = physics_.defaultRaycastLayers();
        for (auto* c : root_.GetComponentsInChildren<ink::Collider>()) {
            if (!((layers >> c->object().layer) & 1u)) continue;
            if (c->object().GetComponentInParent<inkway::Boss>()) continue;
            Box b = BoxOf(c->bounds());
            if (b.y1 < shotHeight_ || b.y0 > shotHeight_) continue;
            for (int k = 0; k < t_.nz; ++k)
                for (int i = 0; i < t_.nx; ++i) {
                    ink::Vec3 p = t_.Centre(k * t_.nx + i);
                    if (b.Contains(p.x, p.z)) t_.solid[size_t(k * t_.nx + i)] = 1;
                }
        }
    }

private:
    struct Watched {
        size_t hazard;
        ink::Weak<ink::Collider> collider;
        ink::Weak<inkway::FieldOfViewPlayer> cone;
        ink::Weak<inkway::FieldOfViewMeleeEnemy> melee;
    };
    // An object with the roles of its components.
    struct Declared {
        ink::Object* object;
        std::vector<inkway::ElementRole> roles;
    };
    using Kind = inkway::ElementRole::Kind;

    // What a finger over this spot really hits through the drawing camera.
    bool FingerTakes(ink::Vec3 p, uint32_t mask) {
        ink::Vec3 world = inkway::SurfacePoint(e_, p.x, p.z), vp;
        ink::Ray ray;
        if (e_.worldToViewport && e_.worldToViewport(world, vp) && e_.screenToRay &&
            e_.screenToRay({vp.x * e_.screenSize.x, vp.y * e_.screenSize.y}, ray)) {
            ink::RaycastHit h;
            if (physics_.Raycast(ray.origin, ray.direction, ink::PhysicsWorld::kInfinity, mask, h))
                return std::hypot(h.point.x - p.x, h.point.z - p.z) < 0.2f;
        }
        return false;
    }

    // Objects, hidden ones too (a gate or a hazard may be switched on later in the
    // level), with the roles of their components; `used` gathers the flags that
    // something waits for.
    std::vector<Declared> Declare(std::set<std::string>& used) {
        std::vector<Declared> declared;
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
        walk(root_);
        return declared;
    }

    // One declared object's roles as hazards and pickups; a gate's flags switch off the
    // hazards of its object.
    void AddDeclared(const Declared& d, const std::set<std::string>& used) {
        ink::Collider* c = d.object->GetComponent<ink::Collider>();
        uint32_t gates = 0;
        for (auto& r : d.roles)
            if (r.kind == Kind::Gate)
                for (auto& f : r.offBy) gates |= flags_.Bit(f);
        for (auto& r : d.roles) {
            bool acts = r.kind == Kind::Hazard || r.kind == Kind::Switch || r.kind == Kind::Pickup ||
                        r.kind == Kind::Slip || r.kind == Kind::Disguise;
            if (!acts) continue;
            if (!c) {
                t_.undeclared.push_back(Below(root_, *d.object) + " (" + r.what + ": it has no collider to act with)");
                continue;
            }
            if (r.kind == Kind::Hazard) {
                uint32_t off = gates;
                for (auto& f : r.offBy) off |= flags_.Bit(f);
                AddVolume(c, r.what, off);
            } else if (r.kind == Kind::Slip) {
                // A slip: the walk goes on after the hurt animation, without the
                // character's own cone (it strikes no more).
                Pickup& p = AddPickup(c, r.what, "slipped on " + Below(root_, *d.object), 0);
                p.hold = r.hold > 0 ? r.hold : slip_;
                p.edge = true;
                t_.blind |= 1u << p.flag;
            } else if (r.kind == Kind::Disguise) {
                // Inside the box the character is off the layer every cone looks for.
                AddPickup(c, r.what, r.raises, 0);
                boxBit_ = flags_.Bit(r.raises);
            } else if (used.count(r.raises)) {
                // A switch or pickup that nothing waits for changes no plan.
                AddPickup(c, r.what, r.raises, r.needs.empty() ? 0 : flags_.Bit(r.needs));
            }
        }
    }

    // A kicked ice bomb freezes the melee guards within its burst's reach: the kick's
    // flag (its pickup's) switches their cones off.
    void LinkIceBombs(std::set<std::string>& used) {
        float reach = FreezeReach();
        if (reach <= 0) return;
        for (auto* b : root_.GetComponentsInChildren<inkway::FrozenBomb>(true)) {
            std::string flag = "kicked " + b->object().path();
            ink::Vec3 at = b->transform().position();
            for (auto* g : root_.GetComponentsInChildren<inkway::EnemyMelee>(true)) {
                ink::Vec3 p = g->transform().position();
                if (std::hypot(p.x - at.x, p.z - at.z) > reach) continue;
                frozenBy_[&g->object()] |= flags_.Bit(flag);
                used.insert(flag);
            }
        }
    }

    void AddVolume(ink::Collider* c, const std::string& what, uint32_t offBy) {
        Hazard h;
        h.path = Below(root_, c->object());
        h.what = what;
        h.offBy = offBy;
        t_.hazards.push_back(h);
        watched_.push_back({t_.hazards.size() - 1, c, nullptr, nullptr});
    }

    Pickup& AddPickup(ink::Collider* c, const std::string& what, const std::string& flag, uint32_t needs) {
        Pickup p;
        p.path = Below(root_, c->object());
        p.what = what;
        p.box = BoxOf(c->bounds());
        p.flag = flags_.Index(flag);
        p.needs = needs;
        t_.pickups.push_back(p);
        return t_.pickups.back();
    }

    // Shots seen in the last frame, by object, with where they were: a fresh one is a
    // volley (when, from how far ahead of the boss), a known one how fast they fly.
    void WatchShots(int f) {
        if (bosses_.empty()) return;
        std::map<const ink::Object*, ink::Vec3> now;
        bool fresh = false;
        ink::Vec3 from;
        for (auto* s : e_.FindObjectsOfType<inkway::ProjectileBoss>()) {
            ink::Vec3 p = s->transform().position();
            now[&s->object()] = p;
            auto it = lastShots_.find(&s->object());
            if (it != lastShots_.end()) {
                float moved = std::hypot(p.x - it->second.x, p.z - it->second.z);
                if (moved > 0) t_.turrets[0].speed = moved / t_.dt;
            } else {
                fresh = true;
                from = p;
                shotHeight_ = p.y;
            }
        }
        Turret& tr = t_.turrets[0];
        float ahead = std::hypot(from.x - tr.pos.x, from.z - tr.pos.y);
        if (f >= 0 && fresh) {
            if (tr.muzzle == 0) tr.muzzle = std::max(0.0f, ahead - tr.speed * t_.dt);
            tr.times.push_back(float(f) * t_.dt);
        }
        lastShots_ = std::move(now);
    }

    void RecordHazard(Hazard& h, const Watched& w) {
        if (!h.cone) {
            ink::Collider* c = w.collider.get();
            bool on = Live(c);
            h.on.push_back(on);
            h.box.push_back(on ? BoxOf(c->bounds()) : Box{});
            return;
        }
        const inkway::ViewCone* cone = nullptr;
        const ink::Object* watcher = nullptr;
        if (inkway::FieldOfViewPlayer* f = w.cone.get()) {
            if (f->visionShown() && f->object().activeInHierarchy()) cone = &f->cone(), watcher = &f->object();
        } else if (inkway::FieldOfViewMeleeEnemy* f = w.melee.get()) {
            inkway::EnemyMelee* guard = f->enemy.get();
            if (f->object().activeInHierarchy() && guard && guard->health > 0) cone = &f->cone(), watcher = &f->object();
        }
        std::vector<ink::Vec2> fan;
        Box b{1e9f, 1e9f, -1e9f, -1e9f, 0, 0};
        if (cone) {
            ink::Vec3 o = watcher->transform().position();
            fan.push_back({o.x, o.z});
            for (auto& p : cone->points()) fan.push_back({p.x, p.z});
            for (auto& p : fan) {
                b.x0 = std::min(b.x0, p.x), b.z0 = std::min(b.z0, p.y);
                b.x1 = std::max(b.x1, p.x), b.z1 = std::max(b.z1, p.y);
            }
        }
        h.on.push_back(fan.size() >= 3);
        h.box.push_back(b);
        h.fan.push_back(std::move(fan));
    }

    void RecordGuards() {
        for (size_t g = 0; g < guardRefs_.size(); ++g) {
            inkway::Enemy* guard = guardRefs_[g].get();
            ink::Vec3 p = guard ? guard->transform().position() : ink::Vec3{1e6f, 0, 1e6f};
            t_.guards[g].pos.push_back({p.x, p.z});
            t_.guards[g].yaw.push_back(guard ? guard->transform().yaw() : 0);
        }
    }

    Timeline& t_;
    ink::Engine& e_;
    inkway::MapElement& m_;
    inkway::Character& player_;
    ink::Object& root_;
    ink::PhysicsWorld& physics_;
    Flags flags_;
    float slip_ = 0.75f;
    uint32_t boxBit_ = 0;
    std::vector<Watched> watched_;
    std::vector<ink::Weak<inkway::Enemy>> guardRefs_;
    std::vector<ink::Weak<inkway::Boss>> bosses_;
    std::map<const ink::Object*, ink::Vec3> lastShots_;
    float shotHeight_ = 1.0f;
    std::map<const ink::Object*, uint32_t> frozenBy_;  // melee guards and the kicks that freeze them
};

}  // namespace

Timeline Record(const Setup& setup, const MapRef& map, const Timing& timing, int drawFrames) {
    Timeline t;
    t.map = map;
    Session session(setup, map);
    inkway::MapElement* m = inkway::GameplayManager::CurrentMap();
    inkway::Character* player = inkway::GameplayManager::CurrentPlayer();
    if (!m || !player) throw std::runtime_error("the level has no map or no character");
    Recorder r(t, session.engine(), *m, *player);
    r.ReadCharacter();
    r.ReadAreas();
    r.ReadTiming(timing, drawFrames);
    // The level plays on without anyone walking it: nothing sees, touches or strikes.
    player->object().SetActive(false);
    r.SettleCamera();
    r.ReadFloor();
    r.ReadScreenRight();
    r.ReadElements();
    r.ReadGuardsAndCones();
    r.HoldAndRelease();
    r.ReadBosses();
    r.PlayFrames();
    r.ReadShotBlockers();
    return t;
}

}  // namespace solver
