#include "engine/core/Template.h"

#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TreeBuilder.h"

namespace engine {

Template::Template(Json tree, std::string file) : tree_(std::move(tree)), file_(std::move(file)) {}

Template::~Template() = default;

const SceneObject* Template::Prototype() const {
    const uint64_t generation = Resources::Generation();
    if (generation != resourcesGeneration_) {
        prototype_.reset();
        readEachTime_ = false;
        resourcesGeneration_ = generation;
    }
    if (prototype_ || readEachTime_) return prototype_.get();
    try {
        prototype_ = TreeBuilder::BuildDetached(tree_, file_);
    } catch (const DataError&) {
        // A ref beyond the root may still resolve where an instance lands;
        // reading it there tells that apart from a bad file.
        readEachTime_ = true;
    }
    return prototype_.get();
}

Template::Root Template::ReadRoot() const {
    const SceneObject* root = Prototype();
    std::unique_ptr<SceneObject> landed;
    if (!root) {
        // Read where it would land: refs beyond the root do not matter for
        // the root's own flag and pose, so read a copy of the tree with the
        // root alone.
        Json alone = tree_;
        if (alone.is_object()) {
            alone.erase("components");
            alone.erase("children");
        }
        landed = TreeBuilder::BuildDetached(alone, file_);
        root = landed.get();
    }
    const Transform& t = root->GetTransform();
    return {root->IsActiveSelf(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

bool Template::RootActive() const {
    return ReadRoot().active;
}
Vector3 Template::RootPosition() const {
    return ReadRoot().position;
}
Quaternion Template::RootRotation() const {
    return ReadRoot().rotation;
}
Vector3 Template::RootScale() const {
    return ReadRoot().scale;
}

}  // namespace engine
