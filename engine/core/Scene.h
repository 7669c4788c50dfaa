// A loaded scene: its name, build index and root objects. The persistent scene
// (build index -1) holds the objects that survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& GetName() const { return name_; }
    int GetBuildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Lifecycle;
    friend class SceneManager;
    friend class Instantiator;
    friend class TreeBuilder;

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
