// Implemented by components that want to hear the release of a press that
// started on their object, wherever the pointer is released.
#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

}  // namespace engine
