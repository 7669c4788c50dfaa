#include "framework/analytics/BigqueryEndpoint.h"

#include "engine/base/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "framework/analytics/Analytics.h"

namespace Brightloom {

std::string BigqueryEndpoint::API_ENDPOINT() const {
    return Analytics::CollectionAddress(m_API_ENDPOINT);
}

void BigqueryEndpoint::LogAndroidEvent(const std::string& eventText) {
    try {
        engine::AndroidBridge::CallStatic(analyticsClass, "AddEvent", eventText);
    } catch (const std::exception& e) {
        // The event stays in the log; only the plugin missed it.
        engine::Log::Error(std::string("BigqueryEndpoint:LogAndroidEvent:") + e.what());
    }
}

}  // namespace Brightloom
