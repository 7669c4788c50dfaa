// A request to the canvas manager: which screen template to show, on which
// layer, how to load it and what data to hand it.
#pragma once

#include <any>
#include <cstdint>
#include <string>

namespace Loomkit {

struct DataCanvas {
    // Resource path of the screen template.
    std::string nameCanvas;
    // The layer to use; negative: the template's own sorting order.
    int32_t layerCustom = 0;
    bool loadAsync = false;
    // Handed to the screen's CustomData.
    std::any dataCustom;
};

}  // namespace Loomkit
