// Ray casts and sphere overlaps through the engine's physics against the same
// queries made straight on Bullet, in a scene of 200 boxes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <random>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"

using namespace ink;

namespace {

// All four benchmarks share one lazily built Scene, and both sides of a comparison query the same
// Bullet world with the same prepared inputs, so the figures differ only by the path a query
// takes. Each timed loop cycles through those inputs and keeps a running count of what it found.
// Reporter notes the time per query under the benchmark's name while the table prints, and main
// then turns each pair of times into a ratio.
struct Scene {
    Engine e{[] {
        EngineDef d;
        d.echoLog = false;
        return d;
    }()};
    // Must stay below the engine, since members initialise in order of declaration and this
    // reference is made from it.
    PhysicsWorld& world = EnablePhysics(e);
    std::vector<std::pair<Vec3, Vec3>> rays;  // origin, direction
    std::vector<Vec3> spheres;

    Scene() {
        // A fixed seed, so that every run draws the same boxes, rays and spheres and runs can be
        // compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-20, 20), size(0.5f, 3), unit(-1, 1);
        for (int i = 0; i < 200; ++i) {
            Object* o = e.CreateObject("Box" + std::to_string(i));
            o->transform().SetPosition({pos(rng), size(rng) * 0.5f, pos(rng)});
            // Positions span -20 to 20, so times 9 gives a yaw from -180 to 180: boxes face every
            // way, not just along the axes.
            o->transform().SetEulerAngles({0, pos(rng) * 9, 0});
            o->layer = i % 4 == 0 ? 8 : 0;
            o->AddComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
        }
        // The boxes have to be in the Bullet world before the first query: the benchmarks never
        // step the engine themselves, and two of them read that world directly.
        e.Step();
        for (int i = 0; i < 1024; ++i) {
            // The vertical part is cut to a tenth so that most rays run nearly level through the
            // boxes rather than off into the sky.
            rays.push_back({{pos(rng), 1, pos(rng)}, Vec3{unit(rng), unit(rng) * 0.1f, unit(rng)}.Normalized()});
            spheres.push_back({pos(rng), 1, pos(rng)});
        }
    }
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so the set-up is
// not counted.
Scene& S() {
    static Scene s;
    return s;
}

constexpr float kRayLength = 30;
constexpr float kRadius = 3;

void BM_RaycastInk(benchmark::State& st) {
    auto& s = S();
    size_t i = 0;
    int hits = 0;
    for (auto _ : st) {
        // The mask wraps 1023 back to 0. It works because 1024 is a power of two and is the number
        // of rays made in Scene; change both together.
        auto& [o, d] = s.rays[i++ & 1023];
        RaycastHit h;
        hits += s.world.Raycast(o, d, kRayLength, PhysicsWorld::kAllLayers, h);
    }
    benchmark::DoNotOptimize(hits);
}

void BM_RaycastBullet(benchmark::State& st) {
    auto& s = S();
    btDiscreteDynamicsWorld* w = s.world.bulletWorld();
    size_t i = 0;
    int hits = 0;
    for (auto _ : st) {
        auto& [o, d] = s.rays[i++ & 1023];
        btVector3 from(o.x, o.y, o.z);
        // Bullet wants end points, not a direction and a length. The direction is normalised, so
        // this lands 30 units from the origin; the conversion is part of the time measured.
        Vec3 t = o + d * kRayLength;
        btVector3 to(t.x, t.y, t.z);
        // Made anew for each ray, because the callback remembers the closest hit so far and would
        // carry it into the next query.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w->rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
}

void BM_OverlapInk(benchmark::State& st) {
    auto& s = S();
    size_t i = 0, found = 0;
    for (auto _ : st) found += s.world.OverlapSphere(s.spheres[i++ & 1023], kRadius, PhysicsWorld::kAllLayers).size();
    benchmark::DoNotOptimize(found);
}

// Bullet reports contact points, not objects, so an object touched at two points is listed twice;
// nothing here removes duplicates.
struct RawOverlap : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        found.push_back(w1->getCollisionObject());
        return 0;
    }
};

void BM_OverlapBullet(benchmark::State& st) {
    auto& s = S();
    btDiscreteDynamicsWorld* w = s.world.bulletWorld();
    btSphereShape shape(kRadius);
    btCollisionObject query;
    // The object keeps only a pointer to the shape, which therefore has to outlive it. It is never
    // added to the world; each query just moves it.
    query.setCollisionShape(&shape);
    size_t i = 0, found = 0;
    for (auto _ : st) {
        Vec3 c = s.spheres[i++ & 1023];
        query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        RawOverlap cb;
        w->contactTest(&query, cb);
        found += cb.found.size();
    }
    benchmark::DoNotOptimize(found);
}

BENCHMARK(BM_RaycastInk);
BENCHMARK(BM_RaycastBullet);
BENCHMARK(BM_OverlapInk);
BENCHMARK(BM_OverlapBullet);

// Keeps each run's time per query so the ratios can be printed after the table.
struct Reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> perOp;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keyed by name, so with repeated runs the last one reported wins.
        for (auto& r : runs)
            if (r.iterations > 0) perOp[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto ratio = [&](const char* name, const char* ours, const char* raw) {
        // A command-line filter may leave out one of the pair, and then no ratio is printed. With
        // 80 ns raw and 100 ns ours the result is 0.800; below 1 the engine is slower.
        if (rep.perOp.count(ours) && rep.perOp.count(raw))
            std::printf("ratio %s: %.3f\n", name, rep.perOp[raw] / rep.perOp[ours]);  // our rate / raw rate
    };
    ratio("raycast_vs_bullet", "BM_RaycastInk", "BM_RaycastBullet");
    ratio("overlap_vs_bullet", "BM_OverlapInk", "BM_OverlapBullet");
    benchmark::Shutdown();
}
