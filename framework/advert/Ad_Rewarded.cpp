/*
 * Simulates a rewarded ad: the ready event is raised once, while isAvaible is still false. Show
 * stores both callbacks before raising either event, so a close handler already finds the reward
 * callback in place.
 */
#include "framework/advert/Ad_Rewarded.h"

#include "framework/core/MnEvents.h"

namespace Brightloom::Advert {

bool Ad_Rewarded::IsAvailable(const std::string&) {
    if (!isAvaible) {
        isAvaible = true;
        MnEvents::OnReady_Rewarded.Invoke(true);
    }
    return true;
}

void Ad_Rewarded::Show(const std::string& showSource, AdCallback onClose, AdCallback onReward) {
    SetSource(showSource);
    MnEvents::OnClose_Rewarded_Custom = std::move(onClose);
    MnEvents::OnResult_Rewarded_Custom = std::move(onReward);
    MnEvents::OnClose_Rewarded.Invoke(true);
    MnEvents::OnResult_Rewarded.Invoke(true);
}

}  // namespace Brightloom::Advert
