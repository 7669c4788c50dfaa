/*
 * Passes each ad step to the matching Analytics call and keeps no state. Revenue amounts are
 * forwarded as given, so a caller has to ask ValidRevenue before it reports one.
 */
#include "framework/advert/AdReport.h"

#include <cmath>

#include "engine/base/Log.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/MnFirebase.h"
#include "sdk/publisher/PublisherAnalytics.h"

namespace Brightloom::Advert {

void AdReport::Event(const std::string& name) {
    Analytics::LogEvent(name);
}

// The reason travels as a parameter, so the event name stays the same for every cause of failure.
void AdReport::Failure(const std::string& name, const std::string& reason) {
    Analytics::LogEvent(name, ParameterMap::New({{"reason", reason}}));
}

void AdReport::WillDisplay(const std::string& adType, const std::string& source,
                           const std::string& network) {
    Analytics::LogAdWillDisplay(adType, source, network);
}

void AdReport::Started(const std::string& adType, const std::string& source,
                       const std::string& network, double revenue) {
    Analytics::LogAdStarted(adType, source, network, revenue);
}

void AdReport::Displayed(const std::string& adType, const std::string& source) {
    Analytics::LogAdDisplayed(adType, source);
}

void AdReport::Revenue(const std::string& adType, const std::string& adUnit,
                       const std::string& network, double revenue) {
    Analytics::LogAdRevenue(adType, adUnit, network, revenue);
}

// isfinite rejects NaN and both infinities before the sign is tested. An amount of 0 passes, while
// -0.01 is logged and gives false.
bool AdReport::ValidRevenue(double revenue, const std::string& adUnit) {
    if (std::isfinite(revenue) && revenue >= 0) return true;
    engine::Log::Warning("OnAdRevenuePaidEvent:revenue:" + std::to_string(revenue) + ":" + adUnit);
    return false;
}

// Only the publisher's SDK receives the level; MnFirebase gets the bare name.
void AdReport::PublisherCustomEvent(const std::string& name) {
    sdk::PublisherAnalytics::SendCustomEvent(name, Analytics::lastPlayedLevel());
    MnFirebase::LogEvent(name);
}

}  // namespace Brightloom::Advert
