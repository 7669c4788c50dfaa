/*
 * Simulates an interstitial: the ready event is raised once, while isAvaible is still false. Show
 * must store onClose before it raises the close event.
 */
#include "framework/advert/Ad_Interstitial.h"

#include "framework/core/MnEvents.h"

namespace Brightloom::Advert {

bool Ad_Interstitial::IsAvailable(const std::string&) {
    if (!isAvaible) {
        isAvaible = true;
        MnEvents::OnReady_Interstitial.Invoke(true);
    }
    return true;
}

void Ad_Interstitial::Show(const std::string& showSource, AdCallback onClose) {
    SetSource(showSource);
    MnEvents::OnClose_Interstitial_Custom = std::move(onClose);
    MnEvents::OnClose_Interstitial.Invoke(true);
}

}  // namespace Brightloom::Advert
