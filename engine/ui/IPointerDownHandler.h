// Implemented by components that react to the primary pointer going down on
// their UI object (or on a raycast target below it that has no handler of its
// own): the nearest such object from the hit graphic up receives the event.
#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

}  // namespace engine
