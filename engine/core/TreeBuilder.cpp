/*
 * Turns JSON into object trees in phases: create and fill the objects, link their references, then
 * wake them. Node recurses through templates and children, and Apply writes each node's keys onto
 * its object. References met while reading fields wait in pending_ until Resolve looks them up,
 * when all their targets exist. Build and LoadScene then call Wake, while BuildDetached hands its
 * root over unwoken. An exception during building goes through Discard before it is rethrown.
 */
#include "engine/core/TreeBuilder.h"

#include <algorithm>

#include "engine/base/DataError.h"
#include "engine/core/Fields.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Node rejects keys outside this list, so a key newly handled in Node or Apply has to be added
// here too.
const std::vector<std::string> kNodeKeys = {"name",     "tag",       "layer",      "active",
                                            "rect",     "transform", "components", "children",
                                            "template", "overrides"};
const std::vector<std::string> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                            "sizeDelta"};

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (auto& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

}  // namespace

SceneObject& TreeBuilder::Build(const Json& tree, const std::string& file, Transform* parent,
                                const RootPose* pose, std::optional<bool> rootActive) {
    TreeBuilder b(nullptr, false);
    try {
        SceneObject& root = b.Node(tree, file, "", parent, nullptr, false, true);
        b.Resolve();
        // Pose and active flag come after Node, so they override what the JSON set, and before
        // Wake, so activation already works with them.
        if (pose) root.GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
        if (rootActive) Instantiator::SetActiveRaw(root, *rootActive);
        b.Wake();
        return root;
    } catch (...) {
        b.Discard();
        throw;
    }
}

std::unique_ptr<SceneObject> TreeBuilder::BuildDetached(const Json& tree, const std::string& file) {
    TreeBuilder b(nullptr, true);
    try {
        b.Node(tree, file, "", nullptr, nullptr, false, true);
        b.Resolve();
        // A member is not moved implicitly on return; std::move passes ownership on before b is
        // destroyed.
        return std::move(b.detachedRoot_);
    } catch (...) {
        b.Discard();
        throw;
    }
}

void TreeBuilder::LoadScene(Scene& scene, const Json& sceneFile, const std::string& file) {
    if (!sceneFile.is_object()) throw DataError(file, "", "expected a scene object");
    for (auto& [key, _] : sceneFile.items())
        if (key != "name" && key != "objects")
            throw DataError(file, "/" + key, "unknown key \"" + key + "\"; expected name, objects");
    if (!sceneFile.contains("objects") || !sceneFile["objects"].is_array())
        throw DataError(file, "/objects", "expected an array of objects");
    TreeBuilder b(&scene, false);
    try {
        const Json& objects = sceneFile["objects"];
        // All roots are built before Resolve, so object 0 may refer to object 5.
        for (size_t i = 0; i < objects.size(); ++i)
            b.Node(objects[i], file, "/objects/" + std::to_string(i), nullptr, nullptr, true, true);
        b.Resolve();
        b.Wake();
    } catch (...) {
        b.Discard();
        throw;
    }
}

// Builds one node with its subtree. With a null root and sceneLevel false, the object becomes the
// root for "/" paths below it; with sceneLevel true the root stays null and those paths start at
// the scene's roots.
SceneObject& TreeBuilder::Node(const Json& node, const std::string& file, const std::string& where,
                               Transform* parent, SceneObject* root, bool sceneLevel,
                               bool topLevel) {
    if (!node.is_object())
        throw DataError(file, where,
                        "expected an object node, found " + std::string(node.type_name()));
    for (auto& [key, _] : node.items())
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end())
            throw DataError(file, where + "/" + key,
                            "unknown key \"" + key + "\"; expected one of " + JoinKeys(kNodeKeys));
    if (node.contains("overrides") && !node.contains("template"))
        throw DataError(file, where + "/overrides", "\"overrides\" needs a \"template\"");

    SceneObject* obj;
    if (node.contains("template")) {
        const Json& ref = node["template"];
        if (!ref.is_string())
            throw DataError(file, where + "/template", "expected a template resource path");
        const std::string path = ref.get<std::string>();
        if (std::string problem = Resources::PathProblem(path); !problem.empty())
            throw DataError(file, where + "/template", problem);
        // Counts templates open at the same time, not in total: 40 siblings pass, while a chain
        // fails at its 33rd level. A template that includes itself ends here instead of exhausting
        // the stack.
        if (++nesting_ > 32)
            throw DataError(file, where + "/template", "templates nest too deeply (a cycle?)");
        // The cast gives null both for a failed load and for another kind of asset, so both end in
        // the same error.
        const Template* t = dynamic_cast<const Template*>(Resources::Load(path));
        if (!t)
            throw DataError(file, where + "/template",
                            "no template at resource path \"" + path + "\"");
        // The template is built with its own file name and no root, so its errors name that file
        // and its "/" paths stay inside it. The outer node's keys are applied to the same object
        // afterwards, so its tag replaces the template's.
        obj = &Node(t->Tree(), t->File(), "", parent, nullptr, false, topLevel);
        --nesting_;
        if (root == nullptr && !sceneLevel) root = obj;
    } else {
        // Checked before the values are taken, so a wrong type is a data
        // error at its path rather than a library exception.
        if (node.contains("rect") && !node["rect"].is_boolean())
            throw DataError(file, where + "/rect", "expected bool");
        if (node.contains("name") && !node["name"].is_string())
            throw DataError(file, where + "/name", "expected string");
        bool rect = node.value("rect", false);
        // Create needs the transform kind up front, so it is inferred here: a "pivot" inside
        // "transform" makes rect true, even next to "rect": false. A "transform" that is no object
        // is left for Apply to report.
        if (node.contains("transform") && node["transform"].is_object())
            for (auto& k : kRectKeys) rect = rect || node["transform"].contains(k);
        obj = &Create(node.value("name", std::string("Object")), parent, rect, topLevel);
        if (root == nullptr && !sceneLevel) root = obj;
    }
    Apply(*obj, node, file, where, root);
    return *obj;
}

void TreeBuilder::Resolve() {
    for (auto& p : pending_) {
        SceneObject* target = Find(p);
        if (!target) throw DataError(p.file, p.where, "dangling reference \"" + p.path + "\"");
        // substr(7) drops the leading "ref to ", so "ref to Transform" is reported as "has no
        // Transform".
        if (!p.assign(*target))
            throw DataError(p.file, p.where, "\"" + p.path + "\" has no " + p.expected().substr(7));
    }
    pending_.clear();
}

// Only top-level objects enter created_, because waking and cleanup reach their descendants
// through them.
SceneObject& TreeBuilder::Create(const std::string& name, Transform* parent, bool rect,
                                 bool topLevel) {
    if (detached_ && topLevel) {
        detachedRoot_ = Instantiator::CreateDetachedRaw(name, rect);
        created_.push_back(detachedRoot_.get());
        return *detachedRoot_;
    }
    SceneObject& obj = Instantiator::CreateRaw(name, parent, rect, topLevel, scene_);
    if (topLevel) created_.push_back(&obj);
    return obj;
}

// Returns the shared ctx_, which the next call overwrites, so finish reading with one context
// before asking for another.
LoadContext& TreeBuilder::Context(const std::string& file, const std::string& where,
                                  SceneObject* holder, SceneObject* root) {
    ctx_.file = file;
    ctx_.where = where;
    ctx_.holder = holder;
    ctx_.root = root;
    ctx_.pending = &pending_;
    return ctx_;
}

// Works on a fresh object or on one a template just built. Keys left out keep their current value,
// which is how a template's settings survive.
void TreeBuilder::Apply(SceneObject& obj, const Json& node, const std::string& file,
                        const std::string& where, SceneObject* root) {
    if (node.contains("name")) {
        if (!node["name"].is_string()) throw DataError(file, where + "/name", "expected string");
        obj.name_ = node["name"].get<std::string>();
    }
    if (node.contains("tag")) {
        if (!node["tag"].is_string()) throw DataError(file, where + "/tag", "expected string");
        obj.tag_ = node["tag"].get<std::string>();
    }
    if (node.contains("layer")) {
        const Json& l = node["layer"];
        // Read as 64 bits so that large numbers cannot wrap into range: 4294967296 stays above 31,
        // where 32 bits would give 0. A float such as 3.0 is rejected too.
        if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
            throw DataError(file, where + "/layer", "expected a layer number 0-31");
        obj.layer_ = l.get<int>();
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) throw DataError(file, where + "/active", "expected bool");
        obj.activeSelf_ = node["active"].get<bool>();
        SceneObject::ActivityChanged();
    }
    if (node.contains("rect") && !node["rect"].is_boolean())
        throw DataError(file, where + "/rect", "expected bool");
    if (node.contains("transform")) {
        LoadContext& ctx = Context(file, where, &obj, root);
        ctx.where += "/transform";
        if (!node["transform"].is_object()) ctx.Fail("expected an object of transform fields");
        detail::ReadFields(*obj.transform_->GetTypeInfo(), obj.transform_, node["transform"], ctx);
    }
    // Overrides run before this node's own components and children are added, so they reach only
    // what the template supplied.
    if (node.contains("overrides")) {
        const Json& ov = node["overrides"];
        if (!ov.is_object()) throw DataError(file, where + "/overrides", "expected an object");
        for (auto& [key, fields] : ov.items())
            ApplyOverride(obj, key, fields, file, where + "/overrides/" + key, root);
    }
    if (node.contains("components")) {
        const Json& list = node["components"];
        if (!list.is_array()) throw DataError(file, where + "/components", "expected an array");
        for (size_t i = 0; i < list.size(); ++i)
            AddComponent(obj, list[i], file, where + "/components/" + std::to_string(i), root);
    }
    if (node.contains("children")) {
        const Json& list = node["children"];
        if (!list.is_array()) throw DataError(file, where + "/children", "expected an array");
        // A null root is passed on as scene level, so children of scene objects also resolve "/"
        // from the scene's roots.
        for (size_t i = 0; i < list.size(); ++i)
            Node(list[i], file, where + "/children/" + std::to_string(i), obj.transform_, root,
                 root == nullptr, false);
    }
}

void TreeBuilder::AddComponent(SceneObject& obj, const Json& j, const std::string& file,
                               const std::string& where, SceneObject* root) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw DataError(file, where, "expected a component object with a \"type\"");
    const std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || type->kind != TypeInfo::Kind::Component)
        throw DataError(file, where + "/type", "unknown component type \"" + typeName + "\"");
    // A temporary Transform supplies the record once, on the first call. IsA also catches types
    // derived from it.
    static const TypeInfo* transformType = Transform().GetTypeInfo();
    if (type->IsA(*transformType))
        throw DataError(file, where + "/type", "the transform is set with the \"transform\" key");
    if (!type->createComponent)
        throw DataError(file, where + "/type",
                        "component type \"" + typeName + "\" cannot be created");
    auto c = type->createComponent();
    Component& ref = *c;
    ref.owner_ = &obj;
    ref.transform_ = obj.transform_;
    // The object owns the component before its fields are read, so after a failure it goes away
    // with the tree. ref stays valid, since moving the unique_ptr does not move the component.
    obj.components_.push_back(std::move(c));
    SceneObject::StructureChanged();
    if (j.contains("enabled")) {
        if (!j["enabled"].is_boolean()) throw DataError(file, where + "/enabled", "expected bool");
        ref.enabled_ = j["enabled"].get<bool>();
    }
    detail::ReadFields(*type, &ref, j, Context(file, where, &obj, root), {"type", "enabled"});
}

void TreeBuilder::ApplyOverride(SceneObject& obj, const std::string& key, const Json& fields,
                                const std::string& file, const std::string& where,
                                SceneObject* root) {
    std::string path, typeName = key;
    // The last colon splits the key: "Arm/Hand:Light" means Light on the object at Arm/Hand, and
    // "A:B:Light" keeps "A:B" as the path. Without a colon the target is obj itself.
    if (auto colon = key.rfind(':'); colon != std::string::npos) {
        path = key.substr(0, colon);
        typeName = key.substr(colon + 1);
    }
    Transform* targetT = path.empty() ? obj.transform_ : obj.transform_->Find(path);
    if (!targetT) throw DataError(file, where, "no object \"" + path + "\" in the template");
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw DataError(file, where, "unknown component type \"" + typeName + "\"");
    Component* target = nullptr;
    // The first component of the type, or of one derived from it, is taken; a second match is left
    // alone.
    for (auto& c : targetT->Owner().components_)
        if (c->GetTypeInfo() && c->GetTypeInfo()->IsA(*type)) {
            target = c.get();
            break;
        }
    if (!target) throw DataError(file, where, "the template object has no " + typeName);
    if (!fields.is_object()) throw DataError(file, where, "expected an object of fields");
    if (fields.contains("enabled")) {
        if (!fields["enabled"].is_boolean())
            throw DataError(file, where + "/enabled", "expected bool");
        target->enabled_ = fields["enabled"].get<bool>();
    }
    // The target's own type is used, not the one in the key, so a base name can still set derived
    // fields. Relative references start from the target object.
    detail::ReadFields(*target->GetTypeInfo(), target, fields,
                       Context(file, where, &targetT->Owner(), root), {"enabled"});
}

SceneObject* TreeBuilder::Find(const PendingRef& p) {
    const std::string& path = p.path;
    if (!path.empty() && path[0] == '/') {
        std::string rest = path.substr(1);
        // "/" alone is the root itself; "/Body/Arm" looks up "Body/Arm" below it.
        if (p.root) return rest.empty() ? p.root : Found(p.root->transform_->Find(rest));
        // Scene level: the first name is a root object of the scene.
        auto slash = rest.find('/');
        // For "/Player/Gun", slash is 6, first is "Player" and "Gun" is left to find. The first
        // root with that name decides; later ones with the same name are not tried.
        std::string first = rest.substr(0, slash);
        Scene& scene = scene_ ? *scene_ : SceneManager::GetActiveScene();
        for (auto& r : scene.Roots())
            if (r->name_ == first)
                return slash == std::string::npos
                           ? r.get()
                           : Found(r->transform_->Find(rest.substr(slash + 1)));
        return nullptr;
    }
    return Found(p.holder->transform_->Find(path));
}

SceneObject* TreeBuilder::Found(Transform* t) {
    return t ? &t->Owner() : nullptr;
}

void TreeBuilder::Wake() {
    // The finished top-level objects, in the order they were created.
    for (SceneObject* o : created_) o->constructing_ = false;
    SceneObject::ActivityChanged();
    // A separate loop, so activation code run for one root does not find another still marked as
    // constructing. Inactive roots are skipped.
    for (SceneObject* o : created_)
        if (o->IsActiveInHierarchy()) Lifecycle::Activate(*o);
}

void TreeBuilder::Discard() {
    if (detached_) {
        // Never woken and in no scene: freeing it is all.
        detachedRoot_.reset();
    } else {
        // Goes from the last created to the first; the pointers must not be used afterwards, so
        // the list is cleared.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            Lifecycle::DiscardUnwoken(**it);
    }
    created_.clear();
}

}  // namespace engine
