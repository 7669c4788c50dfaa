#include "engine/core/Template.h"

#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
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

}  // namespace engine
