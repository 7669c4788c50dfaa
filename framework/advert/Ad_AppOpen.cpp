/*
 * Simulates an app-open ad: the first availability query raises the ready event, and Show stores
 * the caller's callback before raising the close event that follows it.
 */
#include "framework/advert/Ad_AppOpen.h"

#include "framework/core/MnEvents.h"

namespace Brightloom::Advert {

bool Ad_AppOpen::IsAvailable(const std::string&) {
    if (!isAvaible) {
        isAvaible = true;
        MnEvents::OnReady_AppOpen.Invoke(true);
    }
    return true;
}

void Ad_AppOpen::Show(const std::string& showSource, AdCallback onClose) {
    SetSource(showSource);
    MnEvents::OnClose_OpenApp_Custom = std::move(onClose);
    MnEvents::OnClose_AppOpen.Invoke(true);
}

}  // namespace Brightloom::Advert
