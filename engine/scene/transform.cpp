/*
 * Holds a tree of local positions, rotations and scales and works out world values from it. A
 * setter writes the local value and marks the whole subtree dirty; localToWorld rebuilds a matrix
 * when next asked, pulling its parent's first. World setters convert into the parent's space and
 * go through the local ones, so a local value must not change without a MarkDirty after it.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <string>

#include "engine/scene/object.h"

namespace ink {

// Recurses even when already dirty, because each descendant's version must rise on every change.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (auto* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) { localPos_ = p; MarkDirty(); }
void Transform::SetLocalRotation(Quat q) { localRot_ = q.Normalized(); MarkDirty(); }
void Transform::SetLocalScale(Vec3 s) { localScale_ = s; MarkDirty(); }

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPos_, localRot_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorld();
    return {m.m[12], m.m[13], m.m[14]};
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRot_).Normalized() : localRot_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

void Transform::LookAt(Vec3 target, Vec3 up) { SetForward(target - position(), up); }

void Transform::SetForward(Vec3 dir, Vec3 up) {
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

// Matches one path segment per level, the first child of that name winning, and returns null when
// a segment has no match.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->object().name == seg) { next = c; break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so with three siblings the largest index is 2 and
    // SetAsLastSibling's huge value lands there.
    i = std::clamp(i, 0, int(s.size()));
    s.insert(s.begin() + i, this);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (auto* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

void Transform::SetParent(Transform* p, bool keepWorld) {
    if (p == parent_) return;
    if (p && p->IsChildOf(this)) return;  // would make a cycle
    // World values and the active state depend on the old parent, so they are read before the
    // relink.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = object_->activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (keepWorld) {
        localPos_ = p ? p->InverseTransformPoint(wp) : wp;
        localRot_ = p ? (p->rotation().Inverse() * wr).Normalized() : wr;
        Vec3 ps = p ? p->lossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 gives local 3. A zero axis can't be divided by
        // and takes the world scale as it is.
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    MarkDirty();
    object_->OnParentChanged(wasActive);
}

}  // namespace ink
