// Opens its address in the system browser when its UI element is clicked.
// Only web addresses (http and https) are opened: the address may come from
// downloaded data, and any other scheme could start something else on the
// device.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/IPointerClickHandler.h"

namespace Loomkit {

class OpenHyperlinks : public engine::Component, public engine::IPointerClickHandler {
    ARVELLE_TYPE(OpenHyperlinks, engine::Component)
public:
    void OnPointerClick(const engine::PointerEvent& event) override;

    // Whether `url` is an http or https address.
    static bool IsWebAddress(const std::string& url);

    std::string url;
};

}  // namespace Loomkit
