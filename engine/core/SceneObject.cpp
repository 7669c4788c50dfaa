/*
 * Builds scene objects, works out whether they count as active, attaches components and searches
 * the loaded scenes. The active answer is cached per object against one shared counter, so code
 * that alters a flag, a parent or ownership bumps that counter before asking again or calling
 * Lifecycle. Searches go through ForEachRoot, which hands over root objects scene by scene until
 * the visitor returns false, and then descend through active objects.
 */
#include "engine/core/SceneObject.h"

#include "engine/base/Log.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children and components go without callbacks: Lifecycle has already run
    // them (or the tree never woke).
    children_.clear();
    // Children went first, while this object's Transform still existed, because their Transforms
    // hold a pointer to it.
    components_.clear();
}

SceneObject& SceneObject::Create(const std::string& name, Transform* parent, bool rect) {
    SceneObject& obj = Instantiator::CreateRaw(name, parent, rect, false);
    if (obj.IsActiveInHierarchy()) Lifecycle::Activate(obj);
    return obj;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("SceneObject:SetLayer: layer " + std::to_string(layer) + " is outside 0-31");
        return;
    }
    layer_ = layer;
}

// One inactive, constructing or destroyed object anywhere from here to the root makes the answer
// false. The stamp starts at 0 and the version at 1, so a new object's first query always lands
// here.
bool SceneObject::WorkOutActive() const {
    bool active = true;
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->constructing_ || o->destroyed_) {
            active = false;
            break;
        }
    activeInHierarchy_ = active;
    activityStamp_ = activityVersion_;
    return active;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) return;
    bool was = IsActiveInHierarchy();
    activeSelf_ = value;
    // Without this bump the query below would return the cached answer from before the flag
    // changed.
    ActivityChanged();
    bool now = IsActiveInHierarchy();
    // Callbacks follow the hierarchy answer, not the flag: under an inactive parent both `was` and
    // `now` are false, so switching the child's own flag runs neither.
    if (!was && now) Lifecycle::Activate(*this);
    if (was && !now) Lifecycle::Deactivate(*this);
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The reference outlives the move into the list, since only the owning pointer moves. Owner
    // and transform are set before Lifecycle hears of the component.
    Component& c = *component;
    c.owner_ = this;
    c.transform_ = transform_;
    components_.push_back(std::move(component));
    StructureChanged();
    Lifecycle::OnComponentAttached(c);
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent)
        throw std::invalid_argument("type " + type.name + " cannot be added as a component");
    auto c = type.createComponent();
    Component& ref = *c;
    Attach(std::move(c));
    return ref;
}

void SceneObject::ForEachRoot(const std::function<bool(SceneObject&)>& visit) {
    bool go = true;
    SceneManager::ForEachScene([&](Scene& scene) {
        // The scene walk itself cannot be stopped, so `go` stays false and makes the loop skip the
        // roots of later scenes. Visitors rely on this: they assign `found` on each call, and a
        // later miss would overwrite a hit with null.
        for (size_t i = 0; go && i < scene.roots_.size(); ++i) go = visit(*scene.roots_[i]);
    });
}

namespace {
SceneObject* FindIn(SceneObject& o, const std::function<bool(SceneObject&)>& match) {
    // Descendants of an inactive object are inactive too, so the whole branch is skipped.
    if (!o.IsActiveInHierarchy()) return nullptr;
    if (match(o)) return &o;
    for (auto& c : o.Children())
        if (auto* f = FindIn(*c, match)) return f;
    return nullptr;
}
void CollectIn(SceneObject& o, const std::function<bool(SceneObject&)>& match,
               std::vector<SceneObject*>& out) {
    if (!o.IsActiveInHierarchy()) return;
    if (match(o)) out.push_back(&o);
    for (auto& c : o.Children()) CollectIn(*c, match, out);
}
}  // namespace

SceneObject* SceneObject::Find(const std::string& name) {
    // A name with slashes is a path from a root object.
    auto slash = name.find('/');
    SceneObject* found = nullptr;
    ForEachRoot([&](SceneObject& root) {
        if (slash != std::string::npos) {
            std::string first = name.substr(0, slash);
            if (root.GetName() == first && root.IsActiveInHierarchy()) {
                // "Body/Value" looks for a root "Body", then "Value" below it. If the rest of the
                // path is missing or inactive, `found` stays null and the next root of that name
                // is tried.
                Transform* t = root.GetTransform().Find(name.substr(slash + 1));
                if (t && t->Owner().IsActiveInHierarchy()) found = &t->Owner();
            }
        } else {
            found = FindIn(root, [&](SceneObject& o) { return o.GetName() == name; });
        }
        return found == nullptr;
    });
    return found;
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    SceneObject* found = nullptr;
    ForEachRoot([&](SceneObject& root) {
        found = FindIn(root, [&](SceneObject& o) { return o.CompareTag(tag); });
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(const std::string& tag) {
    std::vector<SceneObject*> out;
    ForEachRoot([&](SceneObject& root) {
        CollectIn(
            root, [&](SceneObject& o) { return o.CompareTag(tag); }, out);
        return true;
    });
    return out;
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root != &object)
        Log::Warning("DontDestroyOnLoad only works for root objects; moving its root");
    Scene& from = *root->scene_;
    Scene& to = SceneManager::PersistentScene();
    if (&from == &to) return;
    for (auto it = from.roots_.begin(); it != from.roots_.end(); ++it)
        if (it->get() == root) {
            to.roots_.push_back(std::move(*it));
            // The move left a null entry in the old list, which must be erased; the loop then
            // stops because `it` is no longer valid.
            from.roots_.erase(it);
            break;
        }
    // Updating the root is enough, as descendants reach their scene through it.
    root->scene_ = &to;
    StructureChanged();
}

}  // namespace engine
