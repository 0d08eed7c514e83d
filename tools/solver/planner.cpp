#include "tools/solver/planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_set>

namespace solver {

namespace {

constexpr int kBucketFrames = 3;     // hazards are kept per 3 frames (0.05 s)
constexpr float kTimeBucket = 0.1f;  // the search tells two visits apart by 0.1 s

bool InFan(const std::vector<ink::Vec2>& fan, float x, float z) {
    bool in = false;
    size_t n = fan.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const ink::Vec2 &a = fan[i], &b = fan[j];
        if ((a.y > z) != (b.y > z) && x < (b.x - a.x) * (z - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float SegmentDistance(ink::Vec2 a, ink::Vec2 b, float x, float z) {
    float dx = b.x - a.x, dz = b.y - a.y;
    float l = dx * dx + dz * dz;
    float u = l > 0 ? std::clamp(((x - a.x) * dx + (z - a.y) * dz) / l, 0.0f, 1.0f) : 0;
    return std::hypot(a.x + u * dx - x, a.y + u * dz - z);
}

bool NearFan(const std::vector<ink::Vec2>& fan, float x, float z, float margin) {
    if (InFan(fan, x, z)) return true;
    if (margin <= 0) return false;
    for (size_t i = 0, j = fan.size() - 1; i < fan.size(); j = i++)
        if (SegmentDistance(fan[j], fan[i], x, z) < margin) return true;
    return false;
}

Box Grow(Box b, float by) { return {b.x0 - by, b.z0 - by, b.x1 + by, b.z1 + by, b.y0, b.y1}; }

struct Danger {
    int buckets = 0, cells = 0;
    std::vector<uint32_t> mask;  // per bucket and cell: the hazards (bits) that cover it
    uint32_t at(int b, int c) const { return mask[size_t(b) * size_t(cells) + size_t(c)]; }
};

Danger BuildDanger(const Timeline& t, const PlanOptions& o) {
    Danger d;
    d.cells = t.nx * t.nz;
    d.buckets = (t.frames + kBucketFrames - 1) / kBucketFrames;
    std::vector<uint32_t> raw(size_t(d.buckets) * size_t(d.cells), 0);
    for (size_t h = 0; h < t.hazards.size(); ++h) {
        const Hazard& hz = t.hazards[h];
        if (int(h) == o.ignoreHazard) continue;
        if (hz.cone ? o.ignoreCones : o.ignoreVolumes) continue;
        uint32_t bit = 1u << std::min<size_t>(h, 31);
        for (int f = 0; f < t.frames; ++f) {
            // Cones are looked at once per bucket; volumes in every frame (cars are quick).
            if (hz.cone && f % kBucketFrames != 0) continue;
            if (!hz.on[size_t(f)]) continue;
            int b = f / kBucketFrames;
            Box box = hz.box[size_t(f)];
            // A cone finds the character's capsule, not its centre: half the radius on
            // top of the margin (its angle test does look at the centre).
            float grow = hz.cone ? o.margin + t.radius * 0.5f : t.radius + o.margin;
            if (!hz.cone && (box.y1 < 0 || box.y0 > t.height)) continue;  // passes overhead
            Box g = Grow(box, grow);
            int i0 = std::max(0, int((g.x0 - t.x0) / t.cell)), i1 = std::min(t.nx - 1, int((g.x1 - t.x0) / t.cell));
            int k0 = std::max(0, int((g.z0 - t.z0) / t.cell)), k1 = std::min(t.nz - 1, int((g.z1 - t.z0) / t.cell));
            for (int k = k0; k <= k1; ++k)
                for (int i = i0; i <= i1; ++i) {
                    int c = k * t.nx + i;
                    uint32_t& m = raw[size_t(b) * size_t(d.cells) + size_t(c)];
                    if (m & bit) continue;
                    ink::Vec3 p = t.Centre(c);
                    if (hz.cone) {
                        if (NearFan(hz.fan[size_t(f)], p.x, p.z, grow)) m |= bit;
                    } else if (g.Contains(p.x, p.z)) {
                        m |= bit;
                    }
                }
        }
    }
    // A moment is clear only when the moments around it are too: the walk never keeps
    // to the plan to the frame.
    int w = int(std::ceil(o.window / (t.dt * kBucketFrames)));
    d.mask.assign(raw.size(), 0);
    for (int b = 0; b < d.buckets; ++b)
        for (int x = std::max(0, b - w); x <= std::min(d.buckets - 1, b + w); ++x) {
            const uint32_t* src = &raw[size_t(x) * size_t(d.cells)];
            uint32_t* dst = &d.mask[size_t(b) * size_t(d.cells)];
            for (int c = 0; c < d.cells; ++c) dst[c] |= src[c];
        }
    return d;
}

bool Walkable(const Timeline& t, int c) { return c >= 0 && t.walk[size_t(c)]; }

}  // namespace

bool Clear(const Timeline& t, ink::Vec3 a, ink::Vec3 b, const Box* finish) {
    float len = std::hypot(b.x - a.x, b.z - a.z);
    int n = std::max(1, int(std::ceil(len / (t.cell * 0.5f))));
    for (int s = 0; s <= n; ++s) {
        float u = float(s) / float(n);
        float x = a.x + (b.x - a.x) * u, z = a.z + (b.z - a.z) * u;
        if (finish && finish->Contains(x, z)) return true;
        // A leg through the finish place would end the stroke there.
        if (!finish && Grow(t.finishBox, 0.1f).Contains(x, z)) return false;
        if (s == 0 && t.startBox.Contains(x, z)) continue;
        if (!Walkable(t, t.Cell(x, z))) return false;
    }
    return true;
}

namespace {

// Whether the character at (x, z) is surely inside a pickup's trigger: well within the
// round volume the trigger's box holds, since the walk cuts corners.
bool Touches(const Timeline& t, const Pickup& p, float x, float z) {
    float cx = (p.box.x0 + p.box.x1) / 2, cz = (p.box.z0 + p.box.z1) / 2;
    float half = std::min(p.box.x1 - p.box.x0, p.box.z1 - p.box.z0) / 2;
    return std::hypot(x - cx, z - cz) < std::max(0.1f, half + t.radius - 0.35f);
}

// Struck guards are flags too, above the pickups' and switches'.
constexpr int kGuardBit = 16;
constexpr int kMaxGuards = 16;

uint32_t OffBy(const Hazard& h) {
    uint32_t off = h.offBy;
    if (h.guard >= 0 && h.guard < kMaxGuards) off |= 1u << (kGuardBit + h.guard);
    return off;
}

uint32_t OffHazards(const Timeline& t, uint32_t flags) {
    uint32_t off = 0;
    for (size_t h = 0; h < t.hazards.size() && h < 32; ++h)
        if (OffBy(t.hazards[h]) & flags) off |= 1u << h;
    return off;
}

// Whether the character at `p`, walking along `dir`, has the guard in its own cone
// with nothing between them (the floor grid stands in for the walls).
bool Sees(const Timeline& t, ink::Vec3 p, ink::Vec2 dir, ink::Vec2 g) {
    float dx = g.x - p.x, dz = g.y - p.z;
    float d = std::hypot(dx, dz);
    if (d > t.strikeRadius || d < 1e-3f) return false;
    float cosA = (dx * dir.x + dz * dir.y) / d;
    if (cosA <= std::cos(t.strikeAngle * 0.5f * 0.017453292f)) return false;
    int n = int(std::ceil(d / (t.cell * 0.5f)));
    for (int s = 1; s < n; ++s) {
        float u = float(s) / float(n);
        int c = t.Cell(p.x + dx * u, p.z + dz * u);
        if (c < 0 || !t.draw[size_t(c)]) return false;
    }
    return true;
}

// A volley on its way: the fan's shots leave `from` at `time`, each flying until the
// first wall on its line.
// The boss the character shoots at from its fire zone: blows landed so far, seconds
// spent in the zone, and when it went down.
struct BossState {
    int hits = 0;
    float inZone = -1;  // -1: not yet in the zone
    float down = 1e9f;
};

struct Volley {
    float time = 0;
    ink::Vec2 from;
    std::vector<ink::Vec2> dirs;
    std::vector<float> range;
    float speed = 10;
};

Volley Fire(const Timeline& t, const Turret& tr, float time, ink::Vec3 at) {
    Volley v;
    v.time = time;
    v.speed = tr.speed;
    float dx = at.x - tr.pos.x, dz = at.z - tr.pos.y, d = std::hypot(dx, dz);
    if (d < 1e-3f) dx = 0, dz = 1, d = 1;
    dx /= d, dz /= d;
    v.from = {tr.pos.x + dx * tr.muzzle, tr.pos.y + dz * tr.muzzle};
    for (float a : tr.angles) {
        float r = a * 0.017453292f, c = std::cos(r), sn = std::sin(r);
        ink::Vec2 dir{dx * c + dz * sn, -dx * sn + dz * c};
        float range = 0;
        for (; range < 40; range += t.cell * 0.5f) {
            int cell = t.Cell(v.from.x + dir.x * range, v.from.y + dir.y * range);
            if (cell < 0 || (range > 0.5f && (!t.draw[size_t(cell)] || t.solid[size_t(cell)]))) break;
        }
        v.dirs.push_back(dir);
        v.range.push_back(range);
    }
    return v;
}

// Whether a shot of `v` passes the character at (x, z) between two moments.
bool Hits(const Volley& v, float x, float z, float from, float to, float reach) {
    float a0 = std::max(0.0f, from - v.time) * v.speed, a1 = (to - v.time) * v.speed;
    if (a1 < 0) return false;
    for (size_t k = 0; k < v.dirs.size(); ++k) {
        if (a0 > v.range[k]) continue;
        float e = std::min(a1, v.range[k]);
        ink::Vec2 p0{v.from.x + v.dirs[k].x * a0, v.from.y + v.dirs[k].y * a0};
        ink::Vec2 p1{v.from.x + v.dirs[k].x * e, v.from.y + v.dirs[k].y * e};
        if (SegmentDistance(p0, p1, x, z) < reach) return true;
    }
    return false;
}

bool Spent(const Volley& v, float now) {
    for (float r : v.range)
        if ((now - v.time) * v.speed <= r) return false;
    return true;
}

}  // namespace

namespace {

// One search: the lattice over the floor and its legs, the walk along a leg against
// the hazards, the clock and the boss's volleys, the search itself over (point, time,
// flags), and the stroke a finger would draw from what it found.
class Planner {
public:
    Planner(const Timeline& t, const PlanOptions& o)
        : t_(t), o_(o), danger_(BuildDanger(t, o)), shotReach_(t.radius + 0.1f + o.margin * 0.5f) {
        limit_ = o.ignoreClock ? 1e9f : t.timeLimit + 0.6f;
        limit_ = std::min(limit_, float(t.frames) * t.dt);
        // Volleys already flying at the release were aimed at the character on the start.
        if (!o.ignoreVolumes)
            for (auto& tr : t.turrets)
                for (float vt : tr.times)
                    if (vt <= 0) early_.push_back(Fire(t, tr, vt, t.start));
    }

    // The lattice: the start, every few cells of open floor, and the pickups.
    void BuildLattice() {
        pts_ = {t_.start};
        int every = std::max(1, int(std::lround(o_.spacing / t_.cell)));
        Box finishGuard = Grow(t_.finishBox, 0.1f);
        for (int k = 0; k < t_.nz; k += every)
            for (int i = 0; i < t_.nx; i += every) {
                int c = k * t_.nx + i;
                ink::Vec3 p = t_.Centre(c);
                if (Walkable(t_, c) && !finishGuard.Contains(p.x, p.z)) pts_.push_back(p);
            }
        for (auto& pk : t_.pickups) {
            ink::Vec3 p{(pk.box.x0 + pk.box.x1) / 2, 0, (pk.box.z0 + pk.box.z1) / 2};
            if (Walkable(t_, t_.Cell(p.x, p.z))) pts_.push_back(p);
        }
    }

    // Legs: lattice points within reach whose straight line is clear, and the last leg
    // into the finish place.
    void BuildLegs() {
        legs_.assign(pts_.size(), {});
        toFinish_.assign(pts_.size(), 0);
        float reach2 = o_.reach * o_.reach;
        for (size_t a = 0; a < pts_.size(); ++a) {
            for (size_t b = 0; b < pts_.size(); ++b) {
                if (a == b) continue;
                float dx = pts_[b].x - pts_[a].x, dz = pts_[b].z - pts_[a].z;
                float d2 = dx * dx + dz * dz;
                if (d2 > reach2 || d2 < 0.2f) continue;
                if (Clear(t_, pts_[a], pts_[b], nullptr)) legs_[a].push_back(int(b));
            }
            float df = std::hypot(t_.finish.x - pts_[a].x, t_.finish.z - pts_[a].z);
            if (df <= o_.reach * 1.6f && Clear(t_, pts_[a], t_.finish, &t_.finishBox)) toFinish_[a] = 1;
        }
    }

    // The quickest walk over the lattice, best first on time plus the straight way
    // left; answers the waypoints from the start to the finish, empty when none.
    std::vector<ink::Vec3> FindWalk(Plan& plan) {
        nodes_.push_back({early_, {}, 0, 0, 0, -1});
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        std::unordered_set<uint64_t> seen;
        open.push({Heuristic(t_.start), 0});
        seen.insert(Key(0, 0, 0));
        int goal = -1;
        while (!open.empty()) {
            auto [f, id] = open.top();
            open.pop();
            const Node n = nodes_[size_t(id)];
            if (goal >= 0 && f >= goalTime_) break;
            if (long(nodes_.size()) > o_.maxNodes) {
                plan.budgetSpent = true;
                break;
            }
            ink::Vec3 p = pts_[size_t(n.idx)];
            if (toFinish_[size_t(n.idx)] && (n.flags & t_.toiletNeeds) == t_.toiletNeeds) {
                uint32_t fl = n.flags;
                float t1;
                std::vector<Volley> vs = n.volleys;
                BossState bs = n.boss;
                if (WalkLeg(p, t_.finish, n.time, fl, t1, true, vs, bs) && (goal < 0 || t1 < goalTime_)) {
                    goal = id;
                    goalTime_ = t1;
                }
            }
            for (int q : legs_[size_t(n.idx)]) {
                uint32_t fl = n.flags;
                float t1;
                std::vector<Volley> vs = n.volleys;
                BossState bs = n.boss;
                if (!WalkLeg(p, pts_[size_t(q)], n.time, fl, t1, false, vs, bs)) continue;
                uint64_t k = Key(q, t1, fl) ^ (uint64_t(std::min(bs.hits, 7)) << 29);
                if (!seen.insert(k).second) continue;
                nodes_.push_back({std::move(vs), bs, q, t1, fl, id});
                open.push({t1 + Heuristic(pts_[size_t(q)]), int(nodes_.size() - 1)});
            }
        }
        plan.nodes = long(nodes_.size());
        if (goal < 0) return {};
        std::vector<ink::Vec3> rev{t_.finish};
        for (int id = goal; id >= 0; id = nodes_[size_t(id)].parent) rev.push_back(pts_[size_t(nodes_[size_t(id)].idx)]);
        std::reverse(rev.begin(), rev.end());
        return rev;
    }

    // Fewer waypoints, as a player would draw it: a waypoint goes when the walk without
    // it, played again from the start at its new pace, still keeps clear of everything.
    void DropWaypoints(std::vector<ink::Vec3>& walk) {
        for (size_t i = 1; i + 1 < walk.size();) {
            std::vector<ink::Vec3> fewer = walk;
            fewer.erase(fewer.begin() + long(i));
            float total;
            if (Replay(fewer, total)) {
                walk = std::move(fewer);
                goalTime_ = total;
            } else {
                ++i;
            }
        }
    }

    float goalTime() const { return goalTime_; }

private:
    struct Node {
        std::vector<Volley> volleys;
        BossState boss;
        int idx;
        float time;
        uint32_t flags;
        int parent;
    };

    static uint64_t Key(int idx, float time, uint32_t flags) {
        return (uint64_t(flags) << 32) | (uint64_t(std::min(511, int(time / kTimeBucket))) << 20) | uint64_t(idx);
    }
    float Heuristic(ink::Vec3 p) const { return std::hypot(t_.finish.x - p.x, t_.finish.z - p.z) / t_.speed; }
    int BucketOf(float tm) const { return std::min(danger_.buckets - 1, int(tm / t_.dt) / kBucketFrames); }

    // Whether the moments from `tm` for `hold` seconds are clear at cell `c`.
    bool ClearWhile(float tm, float hold, int c, uint32_t off) const {
        for (float w = tm; w <= tm + hold; w += kBucketFrames * t_.dt)
            if (danger_.at(BucketOf(w), c) & ~off) return false;
        return true;
    }

    // Walking in the boss's fire zone the character shoots: at once, then on its beat;
    // volleys fired meanwhile are aimed here, and every shot in flight must miss.
    bool DodgeVolleys(float x, float z, float prev, float tm, std::vector<Volley>& volleys, BossState& boss) const {
        for (auto& tr : t_.turrets) {
            if (tr.health > 0 && boss.down > 1e8f && tr.zone.Contains(x, z)) {
                float before = boss.inZone;
                boss.inZone = before < 0 ? 0 : before + (tm - prev);
                int shots = int(std::floor(boss.inZone / tr.interval)) + 1;
                int was = before < 0 ? 0 : int(std::floor(before / tr.interval)) + 1;
                boss.hits += shots - was;
                if (boss.hits >= int(tr.health)) boss.down = tm + 0.4f;  // the last shot's flight
            }
            for (float vt : tr.times)
                if (vt > prev && vt <= tm && vt < boss.down) volleys.push_back(Fire(t_, tr, vt, {x, 0, z}));
        }
        // The walk runs a little early or late against the boss's beat.
        float slack = o_.window * 0.5f;
        for (auto& v : volleys)
            if (Hits(v, x, z, prev - slack, tm + slack, shotReach_)) return false;
        std::erase_if(volleys, [&](const Volley& v) { return Spent(v, tm); });
        return true;
    }

    // A guard the character sees first is struck down; the walk waits for the blow.
    bool Strike(float x, float z, ink::Vec2 dir, float tm, int c, uint32_t& flags, uint32_t& off, float& held) const {
        if (!o_.strikes || (flags & t_.blind)) return true;
        for (size_t g = 0; g < t_.guards.size() && g < size_t(kMaxGuards); ++g) {
            uint32_t bit = 1u << (kGuardBit + g);
            if (flags & bit) continue;
            int f = std::min(t_.frames - 1, int(tm / t_.dt));
            if (!Sees(t_, {x, 0, z}, dir, t_.guards[g].pos[size_t(f)])) continue;
            flags |= bit;
            off = OffHazards(t_, flags);
            if (!ClearWhile(tm, t_.strikeTime, c, off)) return false;
            held += t_.strikeTime;
        }
        return true;
    }

    // The pickups and switches met here; a slip holds the walk where it is.
    bool Pick(float x, float z, float tm, int c, uint32_t& flags, uint32_t& off, float& held) const {
        for (auto& pk : t_.pickups) {
            if ((flags >> pk.flag) & 1u) continue;
            if ((flags & pk.needs) != pk.needs) continue;
            if (pk.edge ? Grow(pk.box, t_.radius).Contains(x, z) : Touches(t_, pk, x, z)) {
                flags |= 1u << pk.flag;
                off = OffHazards(t_, flags);
                if (pk.hold > 0) {
                    if (!ClearWhile(tm, pk.hold, c, off)) return false;
                    held += pk.hold;
                }
            }
        }
        return true;
    }

    // Walks one leg from `a` at `t0`; false when it meets a hazard or the clock.
    bool WalkLeg(ink::Vec3 a, ink::Vec3 b, float t0, uint32_t& flags, float& t1, bool finish, std::vector<Volley>& volleys,
                 BossState& boss) const {
        float len = std::hypot(b.x - a.x, b.z - a.z);
        float prev = t0;
        int n = std::max(1, int(std::ceil(len / (t_.cell * 0.5f))));
        uint32_t off = OffHazards(t_, flags);
        ink::Vec2 dir = len > 0 ? ink::Vec2{(b.x - a.x) / len, (b.z - a.z) / len} : ink::Vec2{0, 1};
        float held = 0;  // seconds spent striking guards on the way
        bool booth = false;  // in the finish place: it walks on to the toilet itself
        for (int s = 1; s <= n; ++s) {
            float u = float(s) / float(n);
            float x = a.x + (b.x - a.x) * u, z = a.z + (b.z - a.z) * u;
            float tm = t0 + held + len * u / t_.speed;
            if (finish && (booth || t_.finishBox.Contains(x, z))) {
                // The booth stops no shot: the boss's volleys must miss it up to the toilet.
                booth = true;
                if (!o_.ignoreVolumes && !DodgeVolleys(x, z, prev, tm, volleys, boss)) return false;
                prev = tm;
                continue;
            }
            if (tm > limit_) return false;
            int c = t_.Cell(x, z);
            if (c < 0) return false;
            if (danger_.at(BucketOf(tm), c) & ~off) return false;
            if (!o_.ignoreVolumes && !DodgeVolleys(x, z, prev, tm, volleys, boss)) return false;
            prev = tm;
            if (!Strike(x, z, dir, tm, c, flags, off, held)) return false;
            if (!Pick(x, z, tm, c, flags, off, held)) return false;
        }
        t1 = t0 + held + len / t_.speed;
        return t1 <= limit_;
    }

    // The whole walk played again from the start.
    bool Replay(const std::vector<ink::Vec3>& w, float& total) const {
        uint32_t fl = 0;
        float tm = 0;
        std::vector<Volley> vs = early_;
        BossState bs;
        for (size_t i = 1; i < w.size(); ++i) {
            bool last = i + 1 == w.size();
            if (!Clear(t_, w[i - 1], w[i], last ? &t_.finishBox : nullptr)) return false;
            float t1;
            if (!WalkLeg(w[i - 1], w[i], tm, fl, t1, last, vs, bs)) return false;
            tm = t1;
        }
        total = tm;
        return (fl & t_.toiletNeeds) == t_.toiletNeeds;
    }

    const Timeline& t_;
    const PlanOptions& o_;
    Danger danger_;
    float limit_ = 0;
    const float shotReach_;
    std::vector<Volley> early_;
    std::vector<ink::Vec3> pts_;
    std::vector<std::vector<int>> legs_;
    std::vector<uint8_t> toFinish_;
    std::vector<Node> nodes_;
    float goalTime_ = 0;
};

// Legs that carry on in the same direction are one leg to the finger.
std::vector<ink::Vec3> MergeStraightLegs(const std::vector<ink::Vec3>& walk) {
    std::vector<ink::Vec3> out{walk.front()};
    for (size_t i = 1; i + 1 < walk.size(); ++i) {
        ink::Vec3 a = out.back(), b = walk[i], c = walk[i + 1];
        float ux = b.x - a.x, uz = b.z - a.z, vx = c.x - b.x, vz = c.z - b.z;
        float cross = ux * vz - uz * vx, dot = ux * vx + uz * vz;
        float lu = std::hypot(ux, uz), lv = std::hypot(vx, vz);
        bool straight = lu > 0 && lv > 0 && dot > 0 && std::fabs(cross) / (lu * lv) < 0.03f;
        if (!straight) out.push_back(b);
    }
    out.push_back(walk.back());
    return out;
}

}  // namespace

Plan Search(const Timeline& t, const PlanOptions& o) {
    Plan plan;
    Planner planner(t, o);
    planner.BuildLattice();
    planner.BuildLegs();
    std::vector<ink::Vec3> walk = planner.FindWalk(plan);
    if (walk.empty()) return plan;
    plan.found = true;
    plan.searched = walk;
    planner.DropWaypoints(walk);
    plan.waypoints = MergeStraightLegs(walk);
    plan.time = planner.goalTime();
    return plan;
}

namespace {

// Shortest distances over walkable cells (eight neighbours) from `from`.
std::vector<float> Distances(const Timeline& t, ink::Vec3 from) {
    int n = t.nx * t.nz;
    std::vector<float> d(size_t(n), std::numeric_limits<float>::infinity());
    int s = t.Cell(from.x, from.z);
    if (s < 0) return d;
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> q;
    d[size_t(s)] = 0;
    q.push({0, s});
    auto open = [&](int c) {
        if (c < 0) return false;
        ink::Vec3 p = t.Centre(c);
        return t.walk[size_t(c)] || t.startBox.Contains(p.x, p.z) || t.finishBox.Contains(p.x, p.z);
    };
    while (!q.empty()) {
        auto [dc, c] = q.top();
        q.pop();
        if (dc > d[size_t(c)]) continue;
        int i = c % t.nx, k = c / t.nx;
        for (int dk = -1; dk <= 1; ++dk)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dk) continue;
                int ii = i + di, kk = k + dk;
                if (ii < 0 || kk < 0 || ii >= t.nx || kk >= t.nz) continue;
                int nc = kk * t.nx + ii;
                if (!open(nc)) continue;
                if (di && dk && (!open(k * t.nx + ii) || !open(kk * t.nx + i))) continue;
                float nd = dc + t.cell * (di && dk ? 1.41421f : 1.0f);
                if (nd < d[size_t(nc)]) {
                    d[size_t(nc)] = nd;
                    q.push({nd, nc});
                }
            }
    }
    return d;
}

float Nearest(const Timeline& t, const std::vector<float>& d, const Box& b) {
    float best = std::numeric_limits<float>::infinity();
    for (int c = 0; c < t.nx * t.nz; ++c) {
        ink::Vec3 p = t.Centre(c);
        if (b.Contains(p.x, p.z)) best = std::min(best, d[size_t(c)]);
    }
    return best;
}

}  // namespace

float FloorDistance(const Timeline& t, int through) {
    if (through < 0) {
        float d = Nearest(t, Distances(t, t.start), t.finishBox);
        return std::isfinite(d) ? d : 0;
    }
    const Box& b = t.pickups[size_t(through)].box;
    ink::Vec3 mid{(b.x0 + b.x1) / 2, 0, (b.z0 + b.z1) / 2};
    float a = Nearest(t, Distances(t, t.start), Grow(b, t.radius));
    float c = Nearest(t, Distances(t, mid), t.finishBox);
    return std::isfinite(a) && std::isfinite(c) ? a + c : 0;
}

bool FloorReaches(const Timeline& t, const Box& target) {
    return std::isfinite(Nearest(t, Distances(t, t.start), Grow(target, t.radius)));
}

}  // namespace solver
