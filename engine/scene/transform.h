// Position, rotation and scale of an object relative to its parent, with the world
// values derived on demand (cached until something above changes).
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace ink {

class Object;

class Transform {
public:
    explicit Transform(Object* owner) : object_(owner) {}

    Object& object() const { return *object_; }

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRot_.EulerAngles(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    void SetLocalScale(Vec3 s);

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p); SetRotation(q); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    // World yaw in degrees, 0 to 360.
    float yaw() const { return eulerAngles().y; }

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDeg) { SetLocalRotation(localRot_ * Quat::Euler(eulerDeg)); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
    void SetForward(Vec3 dir, Vec3 up = Vec3::Up());

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().MultiplyPoint3x4(world); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(size_t(i)); }
    Transform* Find(const std::string& path) const;  // "a/b/c" under this
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform* t) const;
    // Keeps the world position, rotation and scale when `keepWorld`.
    void SetParent(Transform* p, bool keepWorld = true);

    // Bumped whenever the world matrix may have changed; physics compares it.
    uint64_t version() const { return version_; }

private:
    friend class Engine;  // tears whole trees down at once
    void MarkDirty();

    Object* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::One();
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace ink
