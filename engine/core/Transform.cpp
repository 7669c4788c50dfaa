/*
 * Computes world poses from local values by walking the parent chain, and edits the hierarchy.
 * World setters convert their input through the parent and store a local value, so nothing has to
 * be refreshed when an ancestor moves. The hierarchy lives in the owners' lists of children or the
 * scene's list of roots, with `parent_` as a shortcut beside it; re-parenting has to change both
 * together. Structural edits also bump the shared activity counter, and the UI counter when the
 * moved subtree holds a rect transform.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Authored as position/rotation/scale: the names files and save records use.
void Transform::Describe(Fields<Transform>& f) {
    // These are the local values, relative to the parent.
    f("position", &Transform::localPosition_);
    f("rotation", &Transform::localRotation_);
    f("scale", &Transform::localScale_);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    // Translation * rotation * scale, written out: the rotation's columns
    // scaled, the position as the last column.
    Matrix4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vector4(localPosition_, 1);
    Transform* parent = GetParent();
    // The parent goes on the left, so a point is taken through this object's transform first and
    // the root's last.
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
    Transform* parent = GetParent();
    // The object's own rotation and scale do not affect where it stands, so only its local
    // position goes through the parent.
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    Transform* parent = GetParent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    Transform* parent = GetParent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* parent = GetParent();
    // World rotation is parent * local, so the local one is inverse(parent) * world. Normalizing
    // keeps rounding errors from building up over repeated sets.
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
}

// A per-axis product up the chain that ignores the rotations between levels.
Vector3 Transform::LossyScale() const {
    Transform* parent = GetParent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Points go through the chain one level at a time (scale, rotate, move):
// the same as the matrices, without building and multiplying 4x4 matrices
// or inverting one, which made positions the costliest reads of a frame.
Vector3 Transform::TransformPoint(const Vector3& local) const {
    // With scale 2, no rotation and position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0,
    // 0) before the parent's turn.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Root first: undo each level's move, rotation and scale in turn.
    const Transform* chain[kInlineDepth];
    int depth = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        // The array holds 32 levels; a 33rd switches to the matrix inverse instead of writing past
        // the end.
        if (depth == kInlineDepth) return Vector3(WorldToLocalMatrix() * Vector4(world, 1));
        chain[depth++] = t;
    }
    Vector3 p = world;
    while (depth > 0) {
        const Transform* t = chain[--depth];
        // Reverses the steps of TransformPoint: with position 5 and scale 2 on an axis, 7 goes
        // back to (7 - 5) / 2 = 1.
        p = (glm::inverse(t->localRotation_) * (p - t->localPosition_)) / t->localScale_;
    }
    return p;
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned by the world rotation but not scaled, so one unit stays one world
    // unit on a scaled object.
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion q = math::FromEuler(eulerDegrees);
    if (worldSpace)
        SetRotation(q * Rotation());
    else
        localRotation_ = glm::normalize(localRotation_ * q);
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    SetRotation(math::LookRotation(worldTarget - Position(), up));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->GetParent()) t = p;
    return *t;
}

int Transform::ChildCount() const {
    return static_cast<int>(Owner().children_.size());
}

Transform& Transform::GetChild(int index) const {
    // `at` throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well.
    return *Owner().children_.at(static_cast<size_t>(index))->transform_;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    // `<=` lets an empty last part through, so "Body/" finds the same child as "Body", and an
    // empty path returns this transform.
    while (t && start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const Transform* next = nullptr;
        if (part.empty() || part == ".") {
            next = t;
        } else if (part == "..") {
            // Going above the root gives null, which ends the walk and is the result.
            next = t->GetParent();
        } else {
            // The first child of that name wins, active or not; there is no return to try a later
            // namesake if the rest of the path fails.
            for (auto& c : t->Owner().children_)
                if (c->GetName() == part) {
                    next = c->transform_;
                    break;
                }
        }
        t = next;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->GetParent())
        if (t == &ancestor) return true;
    return false;
}

namespace {
bool HoldsRect(const SceneObject& o) {
    if (o.GetTransform().IsRect()) return true;
    for (const auto& child : o.Children())
        if (HoldsRect(*child)) return true;
    return false;
}

// The list that owns this object: its parent's children, or its scene's roots when it has no
// parent.
std::vector<std::unique_ptr<SceneObject>>& Siblings(SceneObject& o) {
    if (o.GetParent())
        return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.GetParent()->Children());
    return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.GetScene()->Roots());
}
}  // namespace

int Transform::GetSiblingIndex() const {
    auto& list = Siblings(Owner());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &Owner()) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = Siblings(Owner());
    int from = GetSiblingIndex();
    if (from < 0) return;
    // `index` is the final position, counted after removal: moving A to 2 in A, B, C, D gives B,
    // C, A, D. The upper limit is therefore size - 1, which is the end of the shortened list.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
    SceneObject::StructureChanged();
    if (HoldsRect(Owner())) UiStructureChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings(Owner()).size()) - 1);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject& self = Owner();
    if (parent == GetParent()) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Transform:SetParent: \"" + self.GetName() +
                   "\" cannot become a child of its own descendant");
        return;
    }
    // Activity, pose and scene are read before any link changes, since each depends on the old
    // parent chain.
    bool wasActive = self.IsActiveInHierarchy();
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* scene = self.GetScene();

    auto& from = Siblings(self);
    std::unique_ptr<SceneObject> owned;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &self) {
            // Ownership is held in `owned` between the two lists, so erasing the entry does not
            // free the object.
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    if (parent) {
        self.parent_ = &parent->Owner();
        parent_ = parent;
        // Only roots carry a scene; below a parent it is found through the root.
        self.scene_ = nullptr;
        parent->Owner().children_.push_back(std::move(owned));
    } else {
        self.parent_ = nullptr;
        parent_ = nullptr;
        // An object leaving a tree that belongs to no scene goes to the active scene.
        self.scene_ = scene ? scene : &SceneManager::GetActiveScene();
        self.scene_->roots_.push_back(std::move(owned));
    }
    SceneObject::StructureChanged();
    if (HoldsRect(self)) UiStructureChanged();

    if (worldPositionStays) {
        // The setters convert through the new parent, so they must run after `parent_` has
        // changed.
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1);
        // A world scale of 6 under a parent scale of 2 gives a local 3. An axis where the parent's
        // scale is 0 gets 0 instead of a division by zero.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    }

    // Lifecycle runs last, when links and pose are final, and only if the move changed the answer,
    // such as when an active object goes under an inactive parent.
    bool nowActive = self.IsActiveInHierarchy();
    if (!wasActive && nowActive) Lifecycle::Activate(self);
    if (wasActive && !nowActive) Lifecycle::Deactivate(self);
}

}  // namespace engine
