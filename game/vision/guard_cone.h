// The stand-alone cone of a guard, the core of FieldOfView (an armed Enemy's) and
// FieldOfViewMeleeEnemy (an EnemyMelee's): its radius twice the guard's reach and its
// opening the guard's, drawn once on the first frame and searched five times a second.
// A sighting with both alive makes the guard attack and the character lose at once; a
// guard without health that sees the character again is marked Die.
#pragma once
#include <memory>
#include <vector>

#include "engine/physics/layer_mask.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "game/vision/view_cone.h"

namespace inkway {

class Character;
class Guard;

class GuardCone : public ink::Component {
    INK_COMPONENT(GuardCone, ink::Component)
public:
    using ViewCastInfo = inkway::ViewCastInfo;
    using EdgeInfo = inkway::EdgeInfo;

    float viewRadius = 0;
    float viewAngle = 0;
    ink::LayerMask targetMask;
    ink::LayerMask obstacleMask;
    std::vector<ink::Weak<ink::Object>> visibleTargets;  // this search's targets
    float meshResolution = 0;
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0;
    ink::Weak<ink::MeshFilter> viewMeshFilter;

    static void Describe(auto& t) {
        t.field("viewRadius", &GuardCone::viewRadius);
        t.field("viewAngle", &GuardCone::viewAngle);
        t.field("targetMask", &GuardCone::targetMask);
        t.field("obstacleMask", &GuardCone::obstacleMask);
        t.field("meshResolution", &GuardCone::meshResolution);
        t.field("edgeResolveIterations", &GuardCone::edgeResolveIterations);
        t.field("edgeDstThreshold", &GuardCone::edgeDstThreshold);
        t.field("viewMeshFilter", &GuardCone::viewMeshFilter);
    }

    void Start() override;
    void DrawFieldOfView();
    ink::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    Character* character() const { return character_.get(); }
    Guard* guard() const { return guard_.get(); }
    ink::Mesh* viewMesh() const { return viewMesh_.get(); }
    ConeSettings settings() const;
    // The fan as last drawn (the tools read where it reaches).
    const ViewCone& cone() const { return cone_; }

protected:
    // The guard on the cone's own object that it watches for (null: it only looks).
    virtual Guard* FindGuard() = 0;
    // Before each search, with the cone's guard.
    virtual void BeginSearch(Guard& guard) { (void)guard; }
    // A sighting of `target` that makes the guard attack, just before it does.
    virtual void BeforeAttack(ink::Transform& target) { (void)target; }

private:
    ink::Routine FindTargetsWithDelay(float delay);
    void FindVisibleTargets();
    void React(Guard* guard, ink::Transform& target);

    std::shared_ptr<ink::Mesh> viewMesh_;
    ink::Weak<Character> character_;
    ink::Weak<Guard> guard_;
    ViewCone cone_;
};

}  // namespace inkway
