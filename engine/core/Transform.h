// Position, rotation and scale of a scene object relative to its parent, and
// the hierarchy operations. World values are computed from the parent chain on
// request; hierarchies in this game are shallow, so no world value is cached.
// The parent's transform is kept beside the local values, so that walking the
// chain (the physics world does it for every collider each step) reads one
// object per level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class Transform : public Component {
    ARVELLE_TYPE(Transform, Component)

public:
    Transform() = default;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
    Vector3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation_ = math::FromEuler(e); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::FromEuler(e)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }

    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    // Re-parents the owner; by default the world pose is kept and the local
    // values change. A null parent moves the object to the scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetParent() const { return parent_; }
    Transform& Root();
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // A child by slash-separated path of names, e.g. "Body/Value".
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& ancestor) const;

    // A UI transform (a RectTransform), told without a cast.
    bool IsRect() const { return rect_; }

    // Changes whenever the UI transforms of the scenes may stand differently:
    // a RectTransform or Canvas made or gone, a subtree holding a
    // RectTransform moved. The UI layout makes its list again only then, not
    // after every change to the 3D world (arrows, effects).
    static uint64_t UiStructureVersion() { return uiStructureVersion_; }
    static void UiStructureChanged() { ++uiStructureVersion_; }

protected:
    bool rect_ = false;

private:
    friend class Instantiator;

    // Hierarchies deeper than this take the matrix path for inverse points.
    static constexpr int kInlineDepth = 32;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;  // the owner's parent's transform

    static inline uint64_t uiStructureVersion_ = 0;
};

}  // namespace engine
