#include "framework/analytics/SnowflakeEndpoint.h"

#include "engine/base/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "framework/analytics/Analytics.h"

namespace Brightloom {

std::string SnowflakeEndpoint::API_ENDPOINT() const {
    return Analytics::CollectionAddress(m_API_ENDPOINT);
}

void SnowflakeEndpoint::LogAndroidEvent(const std::string& eventText) {
    try {
        engine::AndroidBridge::CallStatic(analyticsClass, "addSnowflakeEvent", eventText);
    } catch (const std::exception& e) {
        // The event stays in the log; only the plugin missed it.
        engine::Log::Error(std::string("SnowflakeEndpoint:LogAndroidEvent:") + e.what());
    }
}

}  // namespace Brightloom
