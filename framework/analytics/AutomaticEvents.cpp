/*
 * Turns ad callbacks into counters in the device preferences and, from those counters, into
 * attribution tokens. InitAfterAssembliesLoaded subscribes one handler per hook; the counting
 * handlers pass their own preference key, and the token settings that apply to them, to
 * IncrementAutomaticEvent. The counters live in the preferences alone, so counting carries on
 * across restarts.
 */
#include "framework/analytics/AutomaticEvents.h"

#include "framework/analytics/Analytics.h"
#include "framework/core/DevicePrefs.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"
#include "framework/core/MnEvents.h"

namespace Brightloom {

namespace {

// The settings lists are read at each count, so a reloaded asset applies at once.
PlatformConfig* Platform() {
    // May be null; the handlers then pass null token settings, so the ad is still counted but
    // sends nothing.
    return Analytics::Settings().platform;
}

}  // namespace

void AutomaticEvents::Register() {
    LoomModules::AddHubHandlers("AutomaticEvents");
}

engine::Task<void> AutomaticEvents::InitAfterAssembliesLoaded(std::any) {
    MnEvents::OnStart_Interstitial.Add(&OnStartInterstitial);
    MnEvents::OnClose_Interstitial.Add(&OnCloseInterstitial);
    MnEvents::OnClick_Interstitial.Add(&OnClickInterstitial);
    MnEvents::OnStart_Rewarded.Add(&OnStartRewarded);
    MnEvents::OnClose_Rewarded.Add(&OnCloseRewarded);
    MnEvents::OnClick_Rewarded.Add(&OnClickRewarded);
    MnEvents::OnResult_Rewarded.Add(&OnResultRewarded);
    MnEvents::OnVisible_Banner.Add(&OnVisibleBanner);
    return ExtTask::WaitInstant();
}

void AutomaticEvents::IncrementAutomaticEvent(const std::string& key,
                                              const std::vector<EventTokenInfo>* milestones,
                                              const RepeatedEventTokenInfo* repeated) {
    // A key not stored yet reads as 0, so the first ad gives 1. The new value is stored before a
    // token goes out, so the next call counts on from it.
    const int count = DevicePrefs::GetInt(key, 0) + 1;
    DevicePrefs::SetInt(key, count);
    if (repeated) Analytics::SendAttribution(repeated->adjustToken);
    if (!milestones) return;
    // At most one milestone per count: later entries with the same count never fire.
    for (const EventTokenInfo& info : *milestones) {
        // Equality, not "at least": with a milestone at 10, a stored 9 becomes 10 and sends its
        // token, and the next ad gives 11 and passes it by. A milestone added below the current
        // count is therefore not made up for later.
        if (info.count != count) continue;
        Analytics::SendAttribution(info.adjustToken);
        return;
    }
}

void AutomaticEvents::OnStartInterstitial() {
    PlatformConfig* p = Platform();
    IncrementAutomaticEvent("bl_watch_inter", p ? &p->WatchInterstitialEvents : nullptr,
                            p ? &p->RepeatedInterstitialEvent : nullptr);
}

void AutomaticEvents::OnCloseInterstitial(bool result) {
    // Closings are counted only when the hook reports true, and with both settings null no token
    // can follow.
    if (result) IncrementAutomaticEvent("bl_close_inter", nullptr, nullptr);
}

void AutomaticEvents::OnClickInterstitial() {
    PlatformConfig* p = Platform();
    IncrementAutomaticEvent("bl_click_inter", p ? &p->ClickInterstitialEvents : nullptr, nullptr);
}

void AutomaticEvents::OnStartRewarded() {
    IncrementAutomaticEvent("bl_start_rewarded", nullptr, nullptr);
}

void AutomaticEvents::OnCloseRewarded(bool result) {
    if (result) IncrementAutomaticEvent("bl_close_rewarded", nullptr, nullptr);
}

void AutomaticEvents::OnClickRewarded() {
    PlatformConfig* p = Platform();
    IncrementAutomaticEvent("bl_click_rewarded", p ? &p->ClickRewardedEvents : nullptr, nullptr);
}

// A rewarded ad counts as watched on its positive result, not on its start, which has a counter of
// its own; interstitials count as watched when they start.
void AutomaticEvents::OnResultRewarded(bool result) {
    if (!result) return;
    PlatformConfig* p = Platform();
    IncrementAutomaticEvent("bl_watch_rewarded", p ? &p->WatchRewardedEvents : nullptr,
                            p ? &p->RepeatedRewardedEvent : nullptr);
}

void AutomaticEvents::OnVisibleBanner(bool) {}

}  // namespace Brightloom
