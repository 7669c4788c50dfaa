#include "framework/advert/AdReport.h"

#include <cmath>

#include "engine/base/Log.h"
#include "sdk/publisher/PublisherAnalytics.h"

namespace Brightloom::Advert {

void AdReport::Event(const std::string&) {}
void AdReport::Failure(const std::string&, const std::string&) {}
void AdReport::WillDisplay(const std::string&, const std::string&, const std::string&) {}
void AdReport::Started(const std::string&, const std::string&, const std::string&, double) {}
void AdReport::Displayed(const std::string&, const std::string&) {}
void AdReport::Revenue(const std::string&, const std::string&, const std::string&, double) {}

bool AdReport::ValidRevenue(double revenue, const std::string& adUnit) {
    if (std::isfinite(revenue) && revenue >= 0) return true;
    engine::Log::Warning("OnAdRevenuePaidEvent:revenue:" + std::to_string(revenue) + ":" + adUnit);
    return false;
}

void AdReport::PublisherCustomEvent(const std::string& name) {
    sdk::PublisherAnalytics::SendCustomEvent(name, 0);
}

}  // namespace Brightloom::Advert
