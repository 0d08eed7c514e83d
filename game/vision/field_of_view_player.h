// The vision cone of a watcher (a guard, a security camera, the player character):
// rebuilt from sight rays after every frame, drawn as a fan on the floor cut short by
// walls, and searched for targets in clear sight. The reaction is left to the
// watchers (EnemyVision, PlayerVision, CameraVision), which override TrackTarget and
// the animation-event hooks.
#pragma once
#include <memory>
#include <vector>

#include "engine/physics/layer_mask.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "game/vision/view_cone.h"

namespace inkway {

class RangeAttackPool;

class FieldOfViewPlayer : public ink::Component {
    INK_COMPONENT(FieldOfViewPlayer, ink::Component)
public:
    using ViewCastInfo = inkway::ViewCastInfo;
    using EdgeInfo = inkway::EdgeInfo;

    float viewRadius = 0;
    float viewAngle = 0;  // full opening, degrees
    ink::LayerMask targetMask;
    ink::LayerMask obstacleMask;
    // Targets the watcher has already reacted to; only the watchers fill it.
    std::vector<ink::Weak<ink::Object>> visibleTargets;
    float meshResolution = 0;  // rays per degree
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0;
    ink::Weak<ink::MeshFilter> viewMeshFilter;
    // The look of a cone that has caught someone (optional); the watchers switch to it.
    ink::MaterialRef alertMaterial;

    static void Describe(auto& t) {
        t.field("viewRadius", &FieldOfViewPlayer::viewRadius);
        t.field("viewAngle", &FieldOfViewPlayer::viewAngle);
        t.field("targetMask", &FieldOfViewPlayer::targetMask);
        t.field("obstacleMask", &FieldOfViewPlayer::obstacleMask);
        t.field("meshResolution", &FieldOfViewPlayer::meshResolution);
        t.field("edgeResolveIterations", &FieldOfViewPlayer::edgeResolveIterations);
        t.field("edgeDstThreshold", &FieldOfViewPlayer::edgeDstThreshold);
        t.field("viewMeshFilter", &FieldOfViewPlayer::viewMeshFilter);
        t.field("alertMaterial", &FieldOfViewPlayer::alertMaterial);
        t.method("ShowVision", &FieldOfViewPlayer::ShowVision);
        t.method("HideVision", &FieldOfViewPlayer::HideVision);
        t.method("DrawFieldOfView", &FieldOfViewPlayer::DrawFieldOfView);
        // The reaction hooks, for callers that hold the cone as a plain component.
        t.method("GetDamageEvent", &FieldOfViewPlayer::GetDamageEvent);
        t.method("OnDeathEvent", &FieldOfViewPlayer::OnDeathEvent);
        t.method("OnRangeAttackEvent", &FieldOfViewPlayer::OnRangeAttackEvent);
    }

    // The first-frame set-up; a watcher makes its own look-ups first, then calls this.
    void Start() override;
    // After all per-frame work: rebuild the mesh, then search.
    void LateUpdate() override;

    // Rebuilds viewMesh from ray casts (a fan in the watcher's local space).
    void DrawFieldOfView();
    // The horizontal direction of an angle; a local angle has the watcher's yaw added.
    ink::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    void ShowVision();
    void HideVision();
    bool visionShown() const;
    // Where a fight partner is placed in front of the watcher and the way it faces,
    // from the configuration's skill_offsets[id].
    ink::Vec3 GetPositionWithOffset(int id) const;
    ink::Vec3 GetDirectionWithOffset(int id) const;

    // The watcher's thrower, when it throws.
    RangeAttackPool* rangeAttackPool() const { return rangeAttackPool_.get(); }
    bool IsRangeAttack() const { return rangeAttackPool_.get() != nullptr; }

    // Reaction hooks. TrackTarget gets the node of each collider in clear sight.
    virtual void TrackTarget(ink::Transform& target) { (void)target; }
    virtual void GetDamageEvent(int id) { (void)id; }
    virtual void OnDeathEvent() {}
    virtual void OnRangeAttackEvent() {}

    ink::Mesh* viewMesh() const { return viewMesh_.get(); }
    ink::MeshRenderer* viewMeshRenderer() const { return viewMeshRenderer_.get(); }
    const ViewCone& cone() const { return cone_; }
    ViewCone& cone() { return cone_; }
    ConeSettings settings() const;
    // Whether `target` is already in visibleTargets.
    bool Tracks(const ink::Object& target) const;

protected:
    // The cone takes its alert look (when one is authored).
    void ShowAlert();

private:
    ViewCastInfo ViewCast(float globalAngle);
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast);
    void FindVisibleTargets();

    std::shared_ptr<ink::Mesh> viewMesh_;
    ink::Weak<ink::MeshRenderer> viewMeshRenderer_;
    ink::Weak<RangeAttackPool> rangeAttackPool_;
    ViewCone cone_;
};

// The offset helpers shared by the cones: skill_offsets[id] seen from `watcher`.
ink::Vec3 PositionWithOffset(const ink::Transform& watcher, int id);
ink::Vec3 DirectionWithOffset(const ink::Transform& watcher, int id);

}  // namespace inkway
