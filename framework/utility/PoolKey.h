// Added to every copy the pool makes: the template the copy came from, so
// that returning the copy finds its stack.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace Loomkit {

class PoolKey : public engine::Component {
    ARVELLE_TYPE(PoolKey, engine::Component)
public:
    // The template: a live scene object, or a template asset.
    engine::Ref<engine::SceneObject> original;
    engine::Ref<engine::Template> originalTemplate;
    // True while the copy waits on its stack, so it is never pushed twice.
    bool isPooled = false;
};

}  // namespace Loomkit
