// One vision cone rebuilt against a walled map (90 degrees, one ray per degree, edge
// search on) against the same number of bare Bullet rays in the same run, and the
// heap allocations a rebuild makes once warm (counted by a replaced operator new).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "game/vision/field_of_view_player.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace ink;
using namespace inkway;

namespace {

constexpr int kPoses = 64;
constexpr float kRadius = 7;
constexpr float kHeight = 0.5f;

struct Scene {
    Engine e{[] {
        EngineDef d;
        d.assetsRoot = INKWAY_SOURCE_DIR "/assets";
        d.echoLog = false;
        return d;
    }()};
    PhysicsWorld& world = EnablePhysics(e);
    Object* watcher = nullptr;
    FieldOfViewPlayer* fov = nullptr;
    float yaw[kPoses];
    std::vector<float> angles[kPoses];  // every sight ray of each pose's rebuild
    double raysPerRebuild = 0;

    void Wall(Vec3 at, Vec3 size) {
        Object* o = e.CreateObject("Wall");
        o->layer = e.NameToLayer("Wall");
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
    }

    Scene() {
        Object* floor = e.CreateObject("Floor");
        floor->layer = e.NameToLayer("Ground");
        floor->transform().SetPosition({0, -0.1f, 0});
        floor->AddComponent<BoxCollider>()->size = {10, 0.2f, 20};
        // A map like the shipped ones: the border, a long wall, pillars and a corridor.
        Wall({-5.25f, 0.6f, 0}, {0.5f, 1.2f, 21});
        Wall({5.25f, 0.6f, 0}, {0.5f, 1.2f, 21});
        Wall({0, 0.6f, -10.25f}, {10, 1.2f, 0.5f});
        Wall({0, 0.6f, 10.25f}, {10, 1.2f, 0.5f});
        Wall({-1.25f, 0.6f, 3}, {7.5f, 1.2f, 0.6f});
        Wall({2.5f, 0.6f, -2}, {1.2f, 1.2f, 1.2f});
        Wall({-2.5f, 0.6f, -3}, {1.2f, 1.2f, 1.2f});
        Wall({0.5f, 0.6f, -6}, {0.6f, 1.2f, 3});
        Wall({3.2f, 0.6f, 6}, {2.5f, 1.2f, 0.6f});
        // Only walls and the floor, and the cone above the floor, so that the bare rays
        // (which filter nothing) meet the same colliders as the cone's masked ones.
        watcher = e.CreateObject("Guard");
        watcher->transform().SetPosition({0, kHeight, -1});
        Object* view = e.CreateObject("View", &watcher->transform());
        auto* filter = view->AddComponent<MeshFilter>();
        view->AddComponent<MeshRenderer>();
        fov = watcher->AddComponent<FieldOfViewPlayer>();
        fov->viewRadius = kRadius;
        fov->viewAngle = 90;
        fov->meshResolution = 1;
        fov->edgeResolveIterations = 4;
        fov->edgeDstThreshold = 0.5f;
        fov->viewMeshFilter = filter;
        fov->obstacleMask.value = 1u << e.NameToLayer("Wall");
        fov->targetMask.value = 1u << e.NameToLayer("Player");
        e.Step();  // first frame: the cone's set-up
        uint64_t total = 0;
        for (int i = 0; i < kPoses; ++i) {
            yaw[i] = float(i) * (360.0f / kPoses);
            Pose(i);
            fov->cone().RecordAngles(&angles[i]);
            fov->DrawFieldOfView();
            fov->cone().RecordAngles(nullptr);
            total += angles[i].size();
        }
        raysPerRebuild = double(total) / kPoses;
    }
    void Pose(int i) { watcher->transform().SetEulerAngles({0, yaw[i], 0}); }
};

Scene& S() {
    static Scene s;
    return s;
}

void BM_ConeRebuild(benchmark::State& st) {
    auto& s = S();
    int i = 0;
    for (auto _ : st) {
        s.Pose(i);
        s.fov->DrawFieldOfView();
        benchmark::DoNotOptimize(s.fov->viewMesh()->vertexCount());
        i = (i + 1) % kPoses;
    }
    st.counters["rays_per_rebuild"] = s.raysPerRebuild;
}

// The very rays of each pose's rebuild (same spot, angles and length), straight on
// Bullet with no engine in between.
void BM_RawRays(benchmark::State& st) {
    auto& s = S();
    btDiscreteDynamicsWorld* w = s.world.bulletWorld();
    Vec3 o = s.watcher->transform().position();
    btVector3 from(o.x, o.y, o.z);
    int i = 0, hits = 0;
    for (auto _ : st) {
        s.Pose(i);
        for (float angle : s.angles[i]) {
            float a = angle * ViewCone::kDeg2Rad;
            btVector3 to(o.x + std::sin(a) * kRadius, o.y, o.z + std::cos(a) * kRadius);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w->rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        i = (i + 1) % kPoses;
    }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_ConeRebuild);
BENCHMARK(BM_RawRays);

struct Reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> perOp;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.iterations > 0) perOp[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

double AllocationsPerRebuild() {
    auto& s = S();
    for (int i = 0; i < kPoses; ++i) {  // warm: every pose's point count seen once
        s.Pose(i);
        s.fov->DrawFieldOfView();
    }
    const int rounds = 4 * kPoses;
    uint64_t before = gAllocations.load();
    for (int i = 0; i < rounds; ++i) {
        s.Pose(i % kPoses);
        s.fov->DrawFieldOfView();
    }
    return double(gAllocations.load() - before) / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    if (rep.perOp.count("BM_ConeRebuild") && rep.perOp.count("BM_RawRays")) {
        std::printf("rays per rebuild: %.1f\n", S().raysPerRebuild);
        std::printf("ratio cone_vs_raw_rays: %.3f\n", rep.perOp["BM_ConeRebuild"] / rep.perOp["BM_RawRays"]);
    }
    std::printf("allocations per rebuild: %g\n", AllocationsPerRebuild());
    benchmark::Shutdown();
}
