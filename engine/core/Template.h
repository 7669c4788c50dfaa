// A template: an object tree authored as JSON (see Instantiate). Loaded from
// resources like any asset and instantiated any number of times. The tree is
// read once, on the first Instantiate, into a prototype that belongs to no
// scene and never wakes; instances are copies of the prototype. A template
// whose refs reach beyond its own root (`..` from the root) cannot be read
// on its own and is read again for every instance, where it lands.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class SceneObject;

class Template : public Asset {
public:
    Template(Json tree, std::string file);
    ~Template() override;

    const Json& Tree() const { return tree_; }
    const std::string& File() const { return file_; }

    // The tree as read, or null when it must be read for every instance
    // (which is also where a bad tree reports its error).
    const SceneObject* Prototype() const;
    // The prototype if it was read already, without reading it.
    const SceneObject* ReadPrototype() const { return prototype_.get(); }

    // The root as an instance starts: its active flag and local pose as
    // authored, with a nested root template and the overrides over it
    // applied. DataError when the tree cannot be read.
    bool RootActive() const;
    Vector3 RootPosition() const;
    Quaternion RootRotation() const;
    Vector3 RootScale() const;

private:
    struct Root {
        bool active = true;
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
    };
    Root ReadRoot() const;

    Json tree_;
    std::string file_;
    // Read lazily; read again once resources were replaced or reset, since
    // the prototype holds the assets it refers to.
    mutable std::unique_ptr<SceneObject> prototype_;
    mutable uint64_t resourcesGeneration_ = 0;
    mutable bool readEachTime_ = false;
};

}  // namespace engine
