// The stand-alone cone of an `EnemyMelee`: drawn once on the first frame, searched five
// times a second; it writes the guard's state (Attack, Die) and the character's defeat.
// Unlike FieldOfView it never resets the guard to Idle.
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
class EnemyMelee;

class FieldOfViewMeleeEnemy : public ink::Component {
    INK_COMPONENT(FieldOfViewMeleeEnemy, ink::Component)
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
    ink::Weak<EnemyMelee> enemy;
    ink::Weak<Character> character;
    ink::Weak<ink::MeshFilter> viewMeshFilter;

    static void Describe(auto& t) {
        t.field("viewRadius", &FieldOfViewMeleeEnemy::viewRadius);
        t.field("viewAngle", &FieldOfViewMeleeEnemy::viewAngle);
        t.field("targetMask", &FieldOfViewMeleeEnemy::targetMask);
        t.field("obstacleMask", &FieldOfViewMeleeEnemy::obstacleMask);
        t.field("meshResolution", &FieldOfViewMeleeEnemy::meshResolution);
        t.field("edgeResolveIterations", &FieldOfViewMeleeEnemy::edgeResolveIterations);
        t.field("edgeDstThreshold", &FieldOfViewMeleeEnemy::edgeDstThreshold);
        t.field("viewMeshFilter", &FieldOfViewMeleeEnemy::viewMeshFilter);
    }

    void Start() override;
    void DrawFieldOfView();
    ink::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    ink::Mesh* viewMesh() const { return viewMesh_.get(); }
    ConeSettings settings() const;
    // The fan as last drawn (the tools read where it reaches).
    const ViewCone& cone() const { return cone_; }

private:
    ink::Routine FindTargetsWithDelay(float delay);
    void FindVisibleTargets();

    std::shared_ptr<ink::Mesh> viewMesh_;
    ViewCone cone_;
};

}  // namespace inkway
