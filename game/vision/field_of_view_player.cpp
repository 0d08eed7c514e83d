/*
 * Keeps a watcher's cone drawn and searched. Start finds the thrower and the renderer, then makes
 * the mesh and draws it once; LateUpdate redraws and searches from then on. The geometry is left
 * to cone_, which is given fresh settings at each call. The renderer's enabled flag doubles as the
 * switch for sight, so a hidden cone finds nobody. Two free functions turn a configured skill
 * offset into a place and a facing for the watcher's opponent.
 */
#include "game/vision/field_of_view_player.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/range_attack_pool.h"
#include "game/core/data_manager.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(FieldOfViewPlayer)
INKWAY_ROLE(FieldOfViewPlayer, self) { return {ElementRole{ElementRole::Kind::Watcher, "cone"}}; }

namespace {

// Null when the configuration is not there or the id is outside the list. The callers then fall
// back to the watcher's own position or to a zero direction.
const AssetManager::SkillConfig* SkillOffset(int id) {
    DataManager* dm = DataManager::Instance();
    if (!dm || !dm->assetManager) return nullptr;
    const auto& list = dm->config().skill_offsets;
    if (id < 0 || size_t(id) >= list.size()) return nullptr;
    return &list[size_t(id)];
}

}  // namespace

ink::Vec3 PositionWithOffset(const ink::Transform& watcher, int id) {
    const AssetManager::SkillConfig* c = SkillOffset(id);
    if (!c) return watcher.position();
    ink::Vec3 o = c->position_offset;
    // The offset's x and y give a direction, right and forward, and z the distance along it. With
    // forward (0, 0, 1) and right (1, 0, 0), an offset of (3, 4, 2) gives the direction (0.6, 0,
    // 0.8) and a place (1.2, 0, 1.6) from the watcher. Scaling x and y together changes nothing.
    ink::Vec3 dir = ViewCone::Normalize(watcher.forward() * o.y + watcher.right() * o.x);
    return watcher.position() + dir * o.z;
}

ink::Vec3 DirectionWithOffset(const ink::Transform& watcher, int id) {
    const AssetManager::SkillConfig* c = SkillOffset(id);
    if (!c) return {};
    ink::Vec2 o = c->dir_offset;
    // An offset of (0, -1) gives the reverse of the watcher's forward, so the opponent faces back
    // toward it.
    return ViewCone::Normalize(watcher.forward() * o.y + watcher.right() * o.x);
}

ConeSettings FieldOfViewPlayer::settings() const { return SettingsOf(*this); }

void FieldOfViewPlayer::Start() {
    rangeAttackPool_ = object().GetComponentInChildren<RangeAttackPool>(true);
    // The link back to this cone, through which the thrower can reach its watcher.
    if (RangeAttackPool* pool = rangeAttackPool_.get()) pool->fov = this;
    // The renderer is looked up on the filter's object. Without a filter there is no renderer, and
    // then the cone never searches.
    if (ink::MeshFilter* f = viewMeshFilter.get()) viewMeshRenderer_ = f->GetComponent<ink::MeshRenderer>();
    // Each cone makes its own mesh, as drawing overwrites the contents.
    viewMesh_ = std::make_shared<ink::Mesh>();
    viewMesh_->name = "View Mesh";
    if (ink::MeshFilter* f = viewMeshFilter.get()) f->SetMesh(viewMesh_);
    DrawFieldOfView();
}

void FieldOfViewPlayer::LateUpdate() {
    // Drawn even while hidden, so ShowVision reveals a current shape.
    DrawFieldOfView();
    FindVisibleTargets();
}

void FieldOfViewPlayer::DrawFieldOfView() {
    // The mesh does not exist before Start, and this method can be called from outside at any
    // time.
    if (!viewMesh_) return;
    cone_.Draw(ink::PhysicsWorld::Of(engine()), transform(), settings(), *viewMesh_);
}

ViewCastInfo FieldOfViewPlayer::ViewCast(float globalAngle) {
    return cone_.ViewCast(ink::PhysicsWorld::Of(engine()), transform(), settings(), globalAngle);
}

EdgeInfo FieldOfViewPlayer::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) {
    return cone_.FindEdge(ink::PhysicsWorld::Of(engine()), transform(), settings(), minViewCast, maxViewCast);
}

ink::Vec3 FieldOfViewPlayer::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    return ViewCone::DirFromAngle(transform(), angleInDegrees, angleIsGlobal);
}

void FieldOfViewPlayer::FindVisibleTargets() {
    // Hiding the cone also blinds it: HideVision stops new sightings but does not undo earlier
    // ones.
    if (!visionShown()) return;
    // Each collider found is passed on at every search, so an override that should react once has
    // to check Tracks itself.
    cone_.Search(ink::PhysicsWorld::Of(engine()), transform(), settings(),
                 [this](ink::Collider& c) { TrackTarget(c.transform()); });
}

bool FieldOfViewPlayer::visionShown() const {
    ink::MeshRenderer* r = viewMeshRenderer_.get();
    return r && r->enabled();
}

void FieldOfViewPlayer::ShowVision() {
    if (ink::MeshRenderer* r = viewMeshRenderer_.get()) r->SetEnabled(true);
}

void FieldOfViewPlayer::HideVision() {
    if (ink::MeshRenderer* r = viewMeshRenderer_.get()) r->SetEnabled(false);
}

void FieldOfViewPlayer::ShowAlert() {
    ink::MeshRenderer* r = viewMeshRenderer_.get();
    // Nothing in this class puts the former material back, so the alert look stays.
    if (r && alertMaterial) r->SetSharedMaterial(alertMaterial.ptr);
}

bool FieldOfViewPlayer::Tracks(const ink::Object& target) const {
    // Compares by identity. An entry whose object is gone yields null and so matches no target.
    for (auto& t : visibleTargets)
        if (t.get() == &target) return true;
    return false;
}

ink::Vec3 FieldOfViewPlayer::GetPositionWithOffset(int id) const { return PositionWithOffset(transform(), id); }
ink::Vec3 FieldOfViewPlayer::GetDirectionWithOffset(int id) const { return DirectionWithOffset(transform(), id); }

}  // namespace inkway
