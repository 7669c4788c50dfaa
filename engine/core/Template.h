// A template: an object tree authored as JSON (see Instantiate). Loaded from
// resources like any asset and instantiated any number of times.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Template : public Asset {
public:
    Template(Json tree, std::string file) : tree_(std::move(tree)), file_(std::move(file)) {}

    const Json& Tree() const { return tree_; }
    const std::string& File() const { return file_; }

private:
    Json tree_;
    std::string file_;
};

}  // namespace engine
