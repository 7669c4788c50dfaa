// A read-only snapshot of the UI to draw: every image and text on an active
// object of the loaded scenes, laid out and sorted back to front (canvas
// sorting order, then hierarchy order: later siblings above earlier ones,
// children above their parent). Window renderers draw it; pointer hit tests
// walk it from the front.
#pragma once

#include <vector>

#include "engine/ui/UiDrawItem.h"

namespace engine {

class UiDrawList {
public:
    static std::vector<UiDrawItem> Collect();
};

}  // namespace engine
