// Implemented by components that react to a click: a press and a release on
// the same object. Buttons implement it.
#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

}  // namespace engine
