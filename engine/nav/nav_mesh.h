// The walkable surface of the loaded scene for path finding (Recast/Detour), built
// from its static solid colliders: upward faces are floor, everything else blocks.
// Built on first use by an agent, or by Build; dropped when the scene unloads.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace ink {

class Engine;

struct NavMeshSettings {
    float cellSize = 0.1f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.3f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;  // degrees
    uint32_t layerMask = 0xffffffffu;  // layers whose colliders count
    static void Describe(auto& t) {
        t.field("cellSize", &NavMeshSettings::cellSize);
        t.field("cellHeight", &NavMeshSettings::cellHeight);
        t.field("agentHeight", &NavMeshSettings::agentHeight);
        t.field("agentRadius", &NavMeshSettings::agentRadius);
        t.field("agentMaxClimb", &NavMeshSettings::agentMaxClimb);
        t.field("agentMaxSlope", &NavMeshSettings::agentMaxSlope);
        t.field("layerMask", &NavMeshSettings::layerMask);
    }
};

class NavMesh : public System {
public:
    explicit NavMesh(Engine& e);
    ~NavMesh() override;
    static NavMesh& Of(Engine& e);

    NavMeshSettings settings;
    // Builds from the colliders now in the physics world; false (and the log says
    // why) when there is no walkable surface.
    bool Build();
    bool EnsureBuilt() { return built() || Build(); }
    bool built() const;
    void Clear();
    int polyCount() const;

    // Corner points from `from` to `to` along the mesh, both ends snapped onto it.
    // A destination off the mesh or unreachable gives the path to the nearest
    // reachable point. False when no path starts.
    bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    // The nearest point on the mesh within `maxDist`.
    bool SamplePosition(Vec3 p, float maxDist, Vec3& out) const;

    void OnSceneUnloaded() override { Clear(); }

private:
    struct Impl;
    Engine& e_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ink
