/*
 * Builds a navigation mesh from the scene's static colliders with Recast and answers position and
 * path queries on it with Detour. Build collects triangles, marks the floors, voxelises them,
 * shrinks the walkable area by the agent's radius and turns the rest into polygons for a Detour
 * mesh and its query object. Both live in Impl and are replaced together. SamplePosition and
 * FindPath need a successful Build first and return false without one. The mesh is a snapshot, so
 * colliders moved later count only after another Build.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"

namespace ink {

namespace {
constexpr unsigned short kWalkFlag = 1;
// Caps both the polygons in one path and the corners taken from it, since it sizes the fixed
// arrays in FindPath.
constexpr int kMaxPolys = 512;
// Half sizes of the box searched around each path end: 2 units sideways and 4 up or down, so a
// position well above the floor still finds it.
const float kSnapExtents[3] = {2, 4, 2};
}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    int polys = 0;
    dtQueryFilter filter;

    Impl() { filter.setIncludeFlags(kWalkFlag); }
    ~Impl() { Clear(); }
    void Clear() {
        // The query points into the mesh, so it is freed first. Nulling both makes a repeated
        // Clear harmless and makes built() answer false.
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polys = 0;
    }
};

NavMesh::NavMesh(Engine& e) : e_(e), impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// Creates the system on first use and hands it to the engine, which owns it; later calls find the
// same one.
NavMesh& NavMesh::Of(Engine& e) {
    if (auto* n = e.GetSystem<NavMesh>()) return *n;
    return *e.AddSystem(std::make_unique<NavMesh>(e));
}

bool NavMesh::built() const { return impl_->mesh != nullptr; }
int NavMesh::polyCount() const { return impl_->polys; }
void NavMesh::Clear() { impl_->Clear(); }

bool NavMesh::Build() {
    // The old mesh goes first, so a build that fails leaves none, not an outdated one.
    impl_->Clear();
    auto* world = e_.GetSystem<PhysicsWorld>();
    std::vector<Vec3> tri;
    if (world)
        for (auto* c : world->colliders())
            if (!c->isTrigger && !c->attachedRigidbody() && (settings.layerMask & (1u << (c->object().layer & 31))))
                c->WorldTriangles(tri);
    if (tri.empty()) {
        e_.log.Warn("nav mesh: no static colliders to build on");
        return false;
    }

    std::vector<float> verts(tri.size() * 3);
    for (size_t i = 0; i < tri.size(); ++i) {
        verts[i * 3] = tri[i].x;
        verts[i * 3 + 1] = tri[i].y;
        verts[i * 3 + 2] = tri[i].z;
    }
    int nverts = int(tri.size()), ntris = nverts / 3;
    std::vector<int> idx(size_t(ntris) * 3);
    // Each triangle has its own three vertices, so the indices simply count up.
    for (int i = 0; i < ntris * 3; ++i) idx[size_t(i)] = i;
    // Floors are the faces that look up within the slope limit, whichever way their
    // triangles wind; everything else is an obstacle.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    // The upward part of a unit normal is the cosine of its slope: a 45 degree limit gives about
    // 0.707, so a 30 degree ramp at 0.866 is floor and a 60 degree one at 0.5 is not.
    float minUp = std::cos(settings.agentMaxSlope * kDeg2Rad);
    for (int t = 0; t < ntris; ++t) {
        Vec3 a = tri[size_t(t) * 3], b = tri[size_t(t) * 3 + 1], c = tri[size_t(t) * 3 + 2];
        Vec3 n = Cross(b - a, c - a).Normalized();
        if (n.y < 0) {
            // Swapping two corners reverses the winding, keeping the triangle in step with the
            // negated normal.
            std::swap(idx[size_t(t) * 3 + 1], idx[size_t(t) * 3 + 2]);
            n = -n;
        }
        if (n.y >= minUp) areas[size_t(t)] = RC_WALKABLE_AREA;
    }

    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants these in whole cells. Height and radius round up and climb rounds down, so the
    // agent is never taken as smaller or more able than set: with 0.2 cells, a radius of 0.5
    // becomes 3 cells and a climb of 0.5 becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    // World units turned into cells: 12 units at a cell size of 0.25 are 48 cells.
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells: isolated patches under 64 cells are dropped, and regions under 400
    // are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour accepts at most 6 vertices per polygon, so a larger value would make
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Holds the intermediate results so that its destructor frees them on every return below,
    // early failures included.
    struct Parts {
        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Parts() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } p;
    auto fail = [&](const char* stage) {
        e_.log.Warn(std::string("nav mesh: ") + stage + " failed");
        return false;
    };
    if (!rcCreateHeightfield(&ctx, *p.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, idx.data(), areas.data(), ntris, *p.hf, cfg.walkableClimb))
        return fail("rasterizing");
    // The first filter lets the agent step onto low obstacles such as kerbs; the next two remove
    // ledges and places without headroom. They come after it so that they also judge the spans it
    // has just made walkable.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf, *p.chf))
        return fail("compact heightfield");
    // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) return fail("erosion");
    // The regions are grown from this distance field, so it must exist before rcBuildRegions.
    if (!rcBuildDistanceField(&ctx, *p.chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    if (!rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset)) return fail("contours");
    if (!rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) return fail("polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.dmesh))
        return fail("detail mesh");
    if (p.pmesh->npolys == 0) {
        e_.log.Warn("nav mesh: no walkable floor");
        return false;
    }
    // The query filter accepts only polygons carrying kWalkFlag. Without this step no search would
    // find a polygon.
    for (int i = 0; i < p.pmesh->npolys; ++i) p.pmesh->flags[i] = p.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("detour data");
    impl_->mesh = dtAllocNavMesh();
    // On success the mesh takes over data and, through DT_TILE_FREE_DATA, frees it with itself. On
    // failure it is still ours to free.
    if (dtStatusFailed(impl_->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        impl_->Clear();
        return fail("detour mesh");
    }
    impl_->query = dtAllocNavMeshQuery();
    // 2048 limits the nodes one search may use. If this fails the mesh goes too, so that built()
    // does not report a mesh that cannot be queried.
    if (dtStatusFailed(impl_->query->init(impl_->mesh, 2048))) {
        impl_->Clear();
        return fail("detour query");
    }
    impl_->polys = p.pmesh->npolys;
    return true;
}

bool NavMesh::SamplePosition(Vec3 p, float maxDist, Vec3& out) const {
    if (!impl_->query) return false;
    float ext[3] = {maxDist, maxDist, maxDist};
    float pos[3] = {p.x, p.y, p.z}, nearest[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(impl_->query->findNearestPoly(pos, ext, &impl_->filter, &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    // The search covers a box, whose corners lie farther away than maxDist: with a limit of 1, a
    // point off by 0.8 on both x and z is 1.13 away and refused. out is already set by then, so
    // use it only on true.
    return Distance(out, p) <= maxDist;
}

bool NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    dtNavMeshQuery* q = impl_->query;
    if (!q) return false;
    float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    float sa[3], sb[3];
    dtPolyRef ra = 0, rb = 0;
    q->findNearestPoly(a, kSnapExtents, &impl_->filter, &ra, sa);
    q->findNearestPoly(b, kSnapExtents, &impl_->filter, &rb, sb);
    // The references start at 0 and stay so when nothing is near, so this catches either end being
    // off the mesh.
    if (!ra || !rb) return false;
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    if (dtStatusFailed(q->findPath(ra, rb, sa, sb, &impl_->filter, polys, &n, kMaxPolys)) || n == 0) return false;
    // An unreachable end: go as near as the last polygon allows.
    if (polys[n - 1] != rb) q->closestPointOnPoly(polys[n - 1], sb, sb, nullptr);
    float pts[kMaxPolys * 3];
    int np = 0;
    // Pulls the polygon corridor tight into corners, beginning at the snapped start and ending at
    // sb.
    if (dtStatusFailed(q->findStraightPath(sa, sb, polys, n, pts, nullptr, nullptr, &np, kMaxPolys)) || np == 0)
        return false;
    for (int i = 0; i < np; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return true;
}

}  // namespace ink
