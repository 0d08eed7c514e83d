// The stand-alone cone of an `Enemy` that fires at what it sees: drawn once on the first
// frame, searched five times a second; it writes the guard's state (Idle, Attack, Die)
// and the character's defeat itself, turning the gun toward the character.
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
class Enemy;

class FieldOfView : public ink::Component {
    INK_COMPONENT(FieldOfView, ink::Component)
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
    ink::Weak<ink::Object> gun;
    ink::Weak<ink::MeshFilter> viewMeshFilter;

    static void Describe(auto& t) {
        t.field("viewRadius", &FieldOfView::viewRadius);
        t.field("viewAngle", &FieldOfView::viewAngle);
        t.field("targetMask", &FieldOfView::targetMask);
        t.field("obstacleMask", &FieldOfView::obstacleMask);
        t.field("meshResolution", &FieldOfView::meshResolution);
        t.field("edgeResolveIterations", &FieldOfView::edgeResolveIterations);
        t.field("edgeDstThreshold", &FieldOfView::edgeDstThreshold);
        t.field("gun", &FieldOfView::gun);
        t.field("viewMeshFilter", &FieldOfView::viewMeshFilter);
    }

    void Start() override;
    void DrawFieldOfView();
    ink::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    Character* character() const { return character_.get(); }
    Enemy* enemy() const { return enemy_.get(); }
    ink::Mesh* viewMesh() const { return viewMesh_.get(); }
    ConeSettings settings() const;

private:
    ink::Routine FindTargetsWithDelay(float delay);
    void FindVisibleTargets();

    std::shared_ptr<ink::Mesh> viewMesh_;
    ink::Weak<Character> character_;
    ink::Weak<Enemy> enemy_;
    ViewCone cone_;
};

}  // namespace inkway
