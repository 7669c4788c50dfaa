/*
 * The defaulted destructor sits here because destroying the root pointers needs SceneObject
 * complete.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
