/*
 * On a click, passes the authored url to the platform if IsWebAddress accepts it, and otherwise
 * logs an error naming the object.
 */
#include "framework/utility/OpenHyperlinks.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"

namespace Loomkit {

void OpenHyperlinks::Describe(engine::Fields<OpenHyperlinks>& f) {
    ARVELLE_FIELDS(f, url);
}

bool OpenHyperlinks::IsWebAddress(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    // Something has to follow "//": a host.
    const size_t rest = scheme.size() + 3;
    return url.compare(scheme.size(), 3, "://") == 0 && url.size() > rest;
}

void OpenHyperlinks::OnPointerClick(const engine::PointerEvent&) {
    if (!IsWebAddress(url)) {
        engine::Log::Error("OpenHyperlinks:OnPointerClick:" + Owner().GetName() +
                           ":not a web address:" + url);
        return;
    }
    engine::Application::OpenURL(url);
}

}  // namespace Loomkit
