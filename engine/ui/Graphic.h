// Base of drawn UI elements (images, text): a colour and whether the element
// catches pointer hits.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class Graphic : public Component {
    ARVELLE_TYPE(Graphic, Component)
public:
    Color color{1, 1, 1, 1};
    // When false the element is transparent to pointer hits.
    bool raycastTarget = true;
};

}  // namespace engine
